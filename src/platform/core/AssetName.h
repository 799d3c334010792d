#pragma once
#include <string>

namespace bf {

/// Base of asset handles (sprites, clips, materials, meshes, controllers): named by string.
struct AssetName {
    std::string name;
    bool empty() const { return name.empty(); }
    friend bool operator==(const AssetName&, const AssetName&) = default;
};

} // namespace bf

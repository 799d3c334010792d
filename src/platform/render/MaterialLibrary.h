#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Service.h"
#include "platform/render/Material.h"

namespace bf {

/// The shared material assets of one world, from content/materials/NAME.material.json;
/// a file is parsed once per process and each world gets its own copy. "Default" (plain
/// white) is built in.
class MaterialLibrary : public Service {
  public:
    /// Name of the built-in material.
    static constexpr std::string_view kDefault = "Default";

    /// The shared asset, or null (with the reason in error) when unknown or bad.
    std::shared_ptr<Material> find(std::string_view name, std::string* error = nullptr);
    /// The built-in white material.
    std::shared_ptr<Material> defaultMaterial();
    /// Adds or replaces an asset in code (tests, generated content).
    void define(std::shared_ptr<Material> material);
    /// How many material files this process has read and parsed (each once until it changes).
    static std::uint64_t fileReads();

  private:
    std::string dir_;
    std::shared_ptr<Material> default_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> defined_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> loaded_;
    std::map<std::string, std::string, std::less<>> failures_;
};

} // namespace bf

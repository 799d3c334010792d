#pragma once
// Triangle geometry on the CPU: the built-in shapes, or what a mesh file held. Sizes match
// the bounds the render model gives each built-in shape (see Mesh.h).
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"

namespace bf::gl {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshGeometry {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices; // triangles; front faces wind counter-clockwise on screen
    /// Whether the shape is closed, so its back faces may be culled.
    bool closed = true;
};

/// The geometry of a built-in shape; false for another name. Coarse: round shapes cut half
/// as finely (for shadow maps whose texels are larger than the difference).
bool builtinGeometry(std::string_view name, MeshGeometry& out, bool coarse = false);

} // namespace bf::gl

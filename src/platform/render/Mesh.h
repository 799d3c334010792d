#pragma once
// Meshes are named: the built-in shapes, or an asset whose description
// (content/meshes/NAME.mesh.json, optional) may give its bounds:
//   { "bounds": { "center": [0, 1, 0], "size": [2, 2, 4] } }
// An asset without a description gets the unit box's bounds.
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Service.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Bounds.h"

namespace bf {

/// A mesh named in a scene file: "box", "sphere", "cylinder", "capsule", "plane", "quad" or
/// an asset name.
struct MeshAsset : AssetName {
    /// Validates a name at load: well-formed, and its description readable when it has one.
    static bool check(const std::string& name, std::string& error);
    /// Local bounds of the mesh (empty: zero-size bounds).
    Bounds bounds() const;
};

/// Whether the name is one of the built-in shapes.
bool isBuiltinMesh(std::string_view name);
/// Local bounds of a built-in shape (box and sphere 1 across; cylinder and capsule 1 across
/// and 2 high along y; plane 10×10 in x–z; quad 1×1 in x–y); false for other names.
bool builtinMeshBounds(std::string_view name, Bounds& out);

/// Mesh bounds of one world: built-ins, descriptions read once, and definitions made in code.
class MeshLibrary : public Service {
  public:
    /// Local bounds of a mesh; false with the reason when its description is bad.
    bool find(std::string_view name, Bounds& out, std::string* error = nullptr);
    /// Gives an asset mesh its bounds in code (tests, generated content).
    void define(const std::string& name, const Bounds& bounds);

  private:
    std::string dir_;
    std::map<std::string, Bounds, std::less<>> defined_;
    std::map<std::string, Bounds, std::less<>> loaded_;
    std::map<std::string, std::string, std::less<>> failures_;
};

} // namespace bf

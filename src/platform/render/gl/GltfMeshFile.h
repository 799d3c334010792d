#pragma once
#include <string>

#include "platform/render/gl/MeshGeometry.h"

namespace bf::gl {

/// Reads the triangles of a glTF 2.0 file (.gltf or .glb) into one geometry: every mesh of
/// the default scene with its nodes' transforms applied, turned from glTF's right-handed
/// axes into ours by mirroring x (the asset's front, +z, stays our forward). False with a
/// message naming the file when it cannot be read or holds no triangles.
bool loadGltfGeometry(const std::string& path, MeshGeometry& out, std::string& error);

} // namespace bf::gl

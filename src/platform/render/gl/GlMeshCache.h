#pragma once
// Meshes as vertex arrays, each built once: the built-in shapes, or a glTF file
// content/meshes/NAME.gltf (or .glb). A mesh that cannot be read is reported once and
// draws nothing.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl/GlHeaders.h"

namespace bf::gl {

struct GlMesh {
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
    bool closed = true; // back faces may be culled
    // What may draw it into the shadow map where a texel is large beside it: a round
    // built-in shape cut half as finely, else the mesh itself.
    const GlMesh* shadow = this;
};

class GlMeshCache {
  public:
    explicit GlMeshCache(std::string contentDir);
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;
    ~GlMeshCache();

    /// The mesh of that name, or null when it is unknown or unreadable.
    const GlMesh* find(const std::string& name);
    /// Points the mesh's instance attributes (locations 3..9) at the instance buffer, from
    /// the given instance on; the mesh's vertex array must be bound.
    static void pointInstances(GLuint instanceBuffer, std::size_t firstInstance);

  private:
    std::string dir_;
    std::map<std::string, std::unique_ptr<GlMesh>, std::less<>> meshes_; // null: failed
    std::vector<std::unique_ptr<GlMesh>> coarse_; // the shadow map's round shapes
};

/// Per-instance data of a scene draw, as the scene shaders read it.
struct GlInstance {
    float model[16];
    float color[4];
    float uvTransform[4]; // scale x, y, offset x, y
    float emission[4];
};

} // namespace bf::gl

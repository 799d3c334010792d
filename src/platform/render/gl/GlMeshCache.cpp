/*
 * Builds GPU meshes by name on first request and keeps them until the cache is destroyed. find
 * tries the built-in shapes, then a file below the content directory, and stores the outcome even
 * when it is a failure. Vertex data is wired up once in upload, while the per-instance attributes
 * are aimed anew by pointInstances before a draw. A GL context must be current for loading and for
 * destruction.
 */
#include "platform/render/gl/GlMeshCache.h"

#include <cstddef>

#include "platform/core/Log.h"
#include "platform/render/AssetFiles.h"
#include "platform/render/gl/GltfMeshFile.h"
#include "platform/render/gl/MeshGeometry.h"

namespace bf::gl {

namespace {
std::unique_ptr<GlMesh> upload(const MeshGeometry& g) {
    auto mesh = std::make_unique<GlMesh>();
    glGenVertexArrays(1, &mesh->vao);
    glBindVertexArray(mesh->vao);
    glGenBuffers(1, &mesh->vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mesh->vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.vertices.size() * sizeof(MeshVertex)),
                 g.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &mesh->indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(g.indices.size() * sizeof(std::uint32_t)),
                 g.indices.data(), GL_STATIC_DRAW);
    const auto stride = GLsizei(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // Locations 3 to 9 step once per instance instead of once per vertex. They are enabled here
    // but have no buffer yet: pointInstances must run before the first draw.
    for (GLuint a = 3; a <= 9; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    // The vertex array remembers its index buffer, so it is unbound before other code can bind a
    // different one into it.
    glBindVertexArray(0);
    mesh->indexCount = GLsizei(g.indices.size());
    mesh->closed = g.closed;
    mesh->shadow = mesh.get();
    return mesh;
}

void release(GlMesh& mesh) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vertexBuffer);
    glDeleteBuffers(1, &mesh.indexBuffer);
}
} // namespace

GlMeshCache::GlMeshCache(std::string contentDir) : dir_(std::move(contentDir)) {}

GlMeshCache::~GlMeshCache() {
    for (auto& [name, mesh] : meshes_) {
        if (mesh) release(*mesh);
    }
    for (auto& mesh : coarse_)
        release(*mesh);
}

const GlMesh* GlMeshCache::find(const std::string& name) {
    auto it = meshes_.find(name);
    if (it != meshes_.end()) return it->second.get();
    MeshGeometry g;
    std::unique_ptr<GlMesh> mesh;
    if (builtinGeometry(name, g)) {
        mesh = upload(g);
        // Read before the second call reuses g. The coarse version is kept only if it has fewer
        // indices; otherwise the shadow pointer stays on the mesh itself.
        const std::size_t fine = g.indices.size();
        if (builtinGeometry(name, g, true) && g.indices.size() < fine) {
            coarse_.push_back(upload(g));
            mesh->shadow = coarse_.back().get();
        }
    } else if (!render::isSafeAssetName(name)) {
        engineWarning("mesh \"" + name + "\": not a valid asset name");
    } else {
        std::string base = dir_ + "/meshes/" + name;
        std::string path = render::fileExists(base + ".glb") ? base + ".glb" : base + ".gltf";
        std::string error;
        if (loadGltfGeometry(path, g, error))
            mesh = upload(g);
        else
            engineWarning("mesh \"" + name + "\": " + error);
    }
    // A null mesh is stored as well, so a failed name is neither read nor reported again. Pointers
    // handed out stay valid, since the map owns meshes by pointer and drops none.
    return meshes_.emplace(name, std::move(mesh)).first->second.get();
}

void GlMeshCache::pointInstances(GLuint instanceBuffer, std::size_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const auto stride = GLsizei(sizeof(GlInstance));
    // The offset stands in for a first-instance argument, which the GL versions used here lack. An
    // instance is 28 floats, or 112 bytes, so instance 3 starts at byte 336.
    std::size_t base = firstInstance * sizeof(GlInstance);
    for (GLuint i = 0; i < 4; ++i) {
        glVertexAttribPointer(
            3 + i, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(base + offsetof(GlInstance, model) + i * 4 * sizeof(float)));
    }
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(GlInstance, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(GlInstance, uvTransform)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(GlInstance, emission)));
}

} // namespace bf::gl

/*
 * Loads a glTF file with tinygltf and flattens it into one list of vertices and triangle indices.
 * loadGltfGeometry parses the file and picks the root nodes; Reader::node walks down from them,
 * multiplying transforms, and hands each mesh part to Reader::primitive, which bakes the transform
 * into the vertices and appends them. readFloats and readIndex fetch single elements with a bounds
 * check on the buffer. The first failure stops the walk, with its reason in Reader::error, and by
 * then the output may hold part of the mesh.
 */
#include "platform/render/gl/GltfMeshFile.h"

#include <cstring>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_INCLUDE_JSON
#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace bf::gl {

namespace {
// Pictures inside a mesh file are not used: materials name their own textures.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
    // True tells tinygltf that the picture was handled; false would make the whole load fail.
    return true;
}

// Element i of an accessor as floats (count components), or false when out of range.
bool readFloats(const tinygltf::Model& m, const tinygltf::Accessor& a, std::size_t i, int count,
                float* out) {
    // Only float data is read, so a file with normalised integer UVs is refused, as is an accessor
    // without a buffer view.
    if (a.bufferView < 0 || a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) return false;
    const tinygltf::BufferView& view = m.bufferViews[std::size_t(a.bufferView)];
    const tinygltf::Buffer& buffer = m.buffers[std::size_t(view.buffer)];
    // A stride of 0 means tightly packed. For interleaved data with stride 32 and an accessor
    // offset of 12, element 2 starts at byte 76 of the view.
    std::size_t stride = view.byteStride ? view.byteStride : sizeof(float) * std::size_t(count);
    std::size_t at = view.byteOffset + a.byteOffset + i * stride;
    if (at + sizeof(float) * std::size_t(count) > buffer.data.size()) return false;
    std::memcpy(out, buffer.data.data() + at, sizeof(float) * std::size_t(count));
    return true;
}

bool readIndex(const tinygltf::Model& m, const tinygltf::Accessor& a, std::size_t i,
               std::uint32_t& out) {
    if (a.bufferView < 0) return false;
    const tinygltf::BufferView& view = m.bufferViews[std::size_t(a.bufferView)];
    const tinygltf::Buffer& buffer = m.buffers[std::size_t(view.buffer)];
    // The three index types glTF allows; another type gives 0 and is refused.
    std::size_t size = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? 1
                       : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                       : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT   ? 4
                                                                                   : 0;
    if (size == 0) return false;
    std::size_t stride = view.byteStride ? view.byteStride : size;
    std::size_t at = view.byteOffset + a.byteOffset + i * stride;
    if (at + size > buffer.data.size()) return false;
    const unsigned char* p = buffer.data.data() + at;
    if (size == 1) out = p[0];
    // glTF stores the low byte first: 0x34, 0x12 reads as 0x1234.
    if (size == 2) out = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
    if (size == 4) std::memcpy(&out, p, 4);
    return true;
}

// A node's transform relative to its parent: the full matrix if it has one, otherwise translation,
// rotation and scale, where missing parts change nothing.
Mat4 nodeMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        Mat4 m;
        // Both glTF and glm store matrices column by column, so the numbers copy straight across.
        for (int i = 0; i < 16; ++i)
            glm::value_ptr(m)[i] = float(n.matrix[std::size_t(i)]);
        return m;
    }
    // Built as T * R * S, so a point is scaled first, then turned, then moved.
    Mat4 m(1.0f);
    if (n.translation.size() == 3)
        m = glm::translate(m, Vec3(n.translation[0], n.translation[1], n.translation[2]));
    // glTF gives a quaternion as x, y, z, w, while glm's constructor takes w first.
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(Quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]),
                                 float(n.rotation[2])));
    if (n.scale.size() == 3) m = glm::scale(m, Vec3(n.scale[0], n.scale[1], n.scale[2]));
    return m;
}

struct Reader {
    const tinygltf::Model& model;
    MeshGeometry& out;
    std::string error;

    bool primitive(const tinygltf::Primitive& p, const Mat4& m) {
        // -1 is tinygltf's unset mode, which counts as triangles. Other modes, strips and fans
        // included, are passed over without failing the file.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) return true; // lines, points
        auto pos = p.attributes.find("POSITION");
        if (pos == p.attributes.end()) return true;
        const tinygltf::Accessor& pa = model.accessors[std::size_t(pos->second)];
        const tinygltf::Accessor* na = nullptr;
        const tinygltf::Accessor* ta = nullptr;
        if (auto it = p.attributes.find("NORMAL"); it != p.attributes.end())
            na = &model.accessors[std::size_t(it->second)];
        if (auto it = p.attributes.find("TEXCOORD_0"); it != p.attributes.end())
            ta = &model.accessors[std::size_t(it->second)];
        // The inverse transpose keeps normals at right angles to a surface under uneven scale:
        // stretching x by 2 halves the normal's x before it is normalised.
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
        // Indices in the file count from the start of their own primitive; with 100 vertices
        // already read, index 3 becomes 103.
        auto base = static_cast<std::uint32_t>(out.vertices.size());
        for (std::size_t i = 0; i < pa.count; ++i) {
            // A part without normals points up before its transform, and one without UVs uses (0,
            // 0).
            float v[3], n[3] = {0, 1, 0}, t[2] = {0, 0};
            if (!readFloats(model, pa, i, 3, v)) return fail("bad POSITION data");
            if (na && !readFloats(model, *na, i, 3, n)) return fail("bad NORMAL data");
            if (ta && !readFloats(model, *ta, i, 2, t)) return fail("bad TEXCOORD_0 data");
            // Below, v becomes 1 - v because glTF counts it from the top of the picture, while
            // GlTextureCache loads pictures bottom row first.
            Vec3 wp = Vec3(m * Vec4(v[0], v[1], v[2], 1));
            Vec3 wn = glm::normalize(nm * Vec3(n[0], n[1], n[2]));
            // Mirroring x turns the right-handed asset into our left-handed space.
            out.vertices.push_back({{-wp.x, wp.y, wp.z}, {-wn.x, wn.y, wn.z}, {t[0], 1 - t[1]}});
        }
        if (p.indices >= 0) {
            const tinygltf::Accessor& ia = model.accessors[std::size_t(p.indices)];
            for (std::size_t i = 0; i < ia.count; ++i) {
                std::uint32_t index = 0;
                // Checked against this primitive's own vertex count, so an index cannot reach into
                // another part or past the end.
                if (!readIndex(model, ia, i, index) || index >= pa.count)
                    return fail("bad index data");
                out.indices.push_back(base + index);
            }
        } else {
            for (std::uint32_t i = 0; i < pa.count; ++i)
                out.indices.push_back(base + i);
        }
        return true;
    }

    bool node(int index, const Mat4& parent, int depth) {
        // The depth limit also ends the walk when nodes refer to each other in a circle, which
        // would otherwise recurse without end.
        if (index < 0 || std::size_t(index) >= model.nodes.size() || depth > 64)
            return fail("bad node reference");
        const tinygltf::Node& n = model.nodes[std::size_t(index)];
        Mat4 m = parent * nodeMatrix(n);
        if (n.mesh >= 0 && std::size_t(n.mesh) < model.meshes.size()) {
            for (const tinygltf::Primitive& p : model.meshes[std::size_t(n.mesh)].primitives) {
                if (!primitive(p, m)) return false;
            }
        }
        for (int child : n.children) {
            if (!node(child, m, depth + 1)) return false;
        }
        return true;
    }

    bool fail(const char* why) {
        error = why;
        return false;
    }
};
} // namespace

bool loadGltfGeometry(const std::string& path, MeshGeometry& out, std::string& error) {
    out = {};
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(skipImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    // The comparison is case sensitive, so a name ending in ".GLB" is read as text. The size test
    // keeps size() - 4 from wrapping round on short paths.
    bool binary = path.size() > 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, path)
                     : loader.LoadASCIIFromFile(&model, &err, &warn, path);
    if (!ok) {
        error = path + ": " + (err.empty() ? "cannot read the file" : err);
        return false;
    }
    Reader reader{model, out, {}};
    std::vector<int> roots;
    if (!model.scenes.empty()) {
        // A negative defaultScene means the file names none, and the first is taken. A number past
        // the end leaves roots empty, which ends as "no triangles".
        int s = model.defaultScene >= 0 ? model.defaultScene : 0;
        if (std::size_t(s) < model.scenes.size()) roots = model.scenes[std::size_t(s)].nodes;
    } else {
        for (std::size_t i = 0; i < model.nodes.size(); ++i)
            roots.push_back(int(i));
    }
    for (int r : roots) {
        if (!reader.node(r, Mat4(1.0f), 0)) {
            error = path + ": " + reader.error;
            return false;
        }
    }
    if (out.indices.empty()) {
        error = path + ": no triangles";
        return false;
    }
    // Mirroring also turns glTF's counter-clockwise fronts into ours: nothing to swap.
    return true;
}

} // namespace bf::gl

/*
 * Gives local bounds for mesh names and checks those names. MeshAsset tries the built-in shapes
 * first and goes to the current world's MeshLibrary for the rest. The library looks at built-ins,
 * definitions made in code, loaded descriptions and remembered failures before it turns to a file,
 * and a failed lookup yields the unit box with a reason.
 */
#include "platform/render/Mesh.h"

#include "platform/core/JsonText.h"
#include "platform/core/TypeRegistry.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/AssetFiles.h"

namespace bf {

BF_TYPE_NAME(MeshAsset, "MeshAsset")

namespace {
const Bounds kUnitBox{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};

// False for a missing key as well as a bad value, so a "bounds" object needs both center and size.
bool readVec3(const Json& j, const char* key, Vec3& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!(*it)[i].is_number()) return false;
        out[i] = (*it)[i].get<float>();
    }
    return true;
}

bool parseMeshBounds(const Json& j, Bounds& out, std::string& error) {
    auto b = j.find("bounds");
    if (b == j.end()) {
        out = kUnitBox;
        return true;
    }
    Vec3 size{1, 1, 1};
    if (!b->is_object() || !readVec3(*b, "center", out.center) || !readVec3(*b, "size", size)) {
        error = "\"bounds\" must be { \"center\": [x, y, z], \"size\": [x, y, z] }";
        return false;
    }
    if (size.x < 0 || size.y < 0 || size.z < 0) {
        error = "\"bounds\".size must not be negative";
        return false;
    }
    // Extents are half sizes: a size of [2, 2, 4] gives (1, 1, 2).
    out.extents = size * 0.5f;
    return true;
}
} // namespace

bool isBuiltinMesh(std::string_view name) {
    Bounds b;
    return builtinMeshBounds(name, b);
}

bool builtinMeshBounds(std::string_view name, Bounds& out) {
    if (name == "box" || name == "sphere")
        out = kUnitBox;
    else if (name == "cylinder" || name == "capsule")
        out = {{0, 0, 0}, {0.5f, 1.0f, 0.5f}};
    else if (name == "plane")
        out = {{0, 0, 0}, {5.0f, 0.0f, 5.0f}};
    else if (name == "quad")
        out = {{0, 0, 0}, {0.5f, 0.5f, 0.0f}};
    else
        return false;
    return true;
}

// find() tries built-ins before defined_, so a definition named "box" has no effect there; other
// definitions win over a file.
void MeshLibrary::define(const std::string& name, const Bounds& bounds) {
    defined_[name] = bounds;
}

bool MeshLibrary::find(std::string_view name, Bounds& out, std::string* error) {
    if (builtinMeshBounds(name, out)) return true;
    if (auto it = defined_.find(name); it != defined_.end()) {
        out = it->second;
        return true;
    }
    std::string dir = render::contentDir();
    // Loaded results belong to one content directory; definitions made in code outlive a change.
    if (dir != dir_) {
        dir_ = dir;
        loaded_.clear();
        failures_.clear();
    }
    if (auto it = loaded_.find(name); it != loaded_.end()) {
        out = it->second;
        return true;
    }
    auto fail = [&](const std::string& msg) {
        if (error) *error = msg;
        out = kUnitBox;
        return false;
    };
    if (auto it = failures_.find(name); it != failures_.end()) return fail(it->second);
    std::string key(name);
    if (!render::isSafeAssetName(name)) return fail("bad mesh name \"" + key + "\"");
    std::string path = dir_ + "/meshes/" + key + ".mesh.json";
    // A mesh without a file is valid and its unit box is stored, so a file added later goes unread
    // until the content directory changes.
    Bounds b = kUnitBox;
    if (render::fileExists(path)) {
        Json j;
        std::string err;
        if (!render::readJsonFile(path, j, err)) return fail(failures_[key] = err);
        if (!json::guarded(err, [&] { return parseMeshBounds(j, b, err); }))
            return fail(failures_[key] = path + ": " + err);
    }
    out = loaded_[key] = b;
    return true;
}

bool MeshAsset::check(const std::string& name, std::string& error) {
    if (isBuiltinMesh(name)) return true;
    World* w = World::currentOrNull();
    // Without a world only the form of the name can be checked.
    if (!w) {
        if (render::isSafeAssetName(name)) return true;
        error = "bad mesh name \"" + name + "\"";
        return false;
    }
    Bounds b;
    return w->service<MeshLibrary>().find(name, b, &error);
}

Bounds MeshAsset::bounds() const {
    if (empty()) return {};
    Bounds b;
    if (builtinMeshBounds(name, b)) return b;
    World* w = World::currentOrNull();
    if (!w) return kUnitBox;
    std::string error;
    // On failure find() has set b to the unit box, so the caller still gets bounds while the
    // reason is logged.
    if (!w->service<MeshLibrary>().find(name, b, &error)) engineError(error);
    return b;
}

} // namespace bf

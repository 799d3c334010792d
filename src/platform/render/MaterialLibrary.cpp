/*
 * Finds a world's shared materials by name. find() tries definitions made in code, then materials
 * already loaded, then remembered failures, and last the file, which goes through a process-wide
 * cache before this world copies the result. Later calls return the same copy, so a change to it
 * reaches everyone who shares it.
 */
#include "platform/render/MaterialLibrary.h"

#include "platform/core/AssetFileCache.h"
#include "platform/core/JsonText.h"

#include <nlohmann/json.hpp>

#include "platform/core/World.h"
#include "platform/render/AssetFiles.h"
#include "platform/scene/SceneManager.h"

namespace bf {

namespace {
AssetFileCache<Material>& materialFiles() {
    static AssetFileCache<Material> files;
    return files;
}
} // namespace

std::uint64_t MaterialLibrary::fileReads() {
    return materialFiles().reads();
}

std::shared_ptr<Material> MaterialLibrary::defaultMaterial() {
    if (!default_) default_ = std::make_shared<Material>(std::string(kDefault));
    return default_;
}

void MaterialLibrary::define(std::shared_ptr<Material> material) {
    if (!material) return;
    std::string key = material->name();
    defined_[key] = std::move(material);
}

std::shared_ptr<Material> MaterialLibrary::find(std::string_view name, std::string* error) {
    if (auto it = defined_.find(name); it != defined_.end()) return it->second;
    // Compared in place: this runs for every material read, every frame.
    World* w = World::currentOrNull();
    if (w ? w->scenes().contentDir() != dir_ : dir_ != SceneManager::defaultContentDir()) {
        // Another content directory makes loaded materials and failures stale; defined_ does not
        // come from files and stays.
        dir_ = render::contentDir();
        loaded_.clear();
        failures_.clear();
    }
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
    auto fail = [&](const std::string& msg) -> std::shared_ptr<Material> {
        if (error) *error = msg;
        return nullptr;
    };
    if (auto it = failures_.find(name); it != failures_.end()) return fail(it->second);
    std::string key(name);
    if (!render::isSafeAssetName(name)) return fail("bad material name \"" + key + "\"");
    std::string path = dir_ + "/materials/" + key + ".material.json";
    FileStamp stamp;
    // A missing file is not remembered, so one added later is found by the next call. For
    // "Default" a file wins over the built-in material, which only fills in when there is none.
    if (!readFileStamp(path, stamp)) {
        if (name == kDefault) return defaultMaterial();
        return fail("no material \"" + key + "\" (" + path + ")");
    }
    std::string err;
    auto parsed = materialFiles().get(
        path, stamp,
        [&](std::string& why) -> std::shared_ptr<const Material> {
            Json j;
            if (!render::readJsonFile(path, j, why)) return nullptr;
            auto m = std::make_shared<Material>(key);
            if (!json::guarded(why, [&] { return Material::parse(j, *m, why); })) {
                why = path + ": " + why;
                return nullptr;
            }
            return m;
        },
        err);
    // A failed read or parse is remembered, and later calls repeat its message without trying the
    // file again until the content directory changes.
    if (!parsed) return fail(failures_[key] = err);
    // This world's own copy: a world may change its shared materials, others must not see it.
    auto m = std::make_shared<Material>(*parsed);
    return loaded_[key] = m;
}

} // namespace bf

/*
 * Finds sprite descriptions by name and checks the JSON they come from. SpriteLibrary::find tries
 * code definitions, remembered results, the sprite's own file and then the index, which loadIndex
 * reads when first needed. Beneath the libraries sit two process-wide file caches, so worlds can
 * share parsed files while each library keeps its own copies and failure messages. The free
 * functions and SpriteAsset use the library of the current world.
 */
#include "platform/render/Sprite.h"

#include "platform/core/AssetFileCache.h"
#include "platform/core/JsonText.h"
#include "platform/core/TypeRegistry.h"

#include "platform/core/World.h"
#include "platform/render/AssetFiles.h"

namespace bf {

BF_TYPE_NAME(SpriteAsset, "SpriteAsset")

namespace {
constexpr int kMaxSpritePixels = 16384;

bool readSize(const Json& j, const char* key, int& out, std::string& error) {
    auto it = j.find(key);
    // A number written with a fraction, such as 64.0, is refused too.
    if (it == j.end() || !it->is_number_integer()) {
        error = std::string("\"") + key + "\" must be a whole number of pixels";
        return false;
    }
    // Read wide and narrowed only after the range check, so 3000000000 is refused instead of
    // wrapping in an int.
    auto v = it->get<long long>();
    if (v <= 0 || v > kMaxSpritePixels) {
        error = std::string("\"") + key + "\" must be 1.." + std::to_string(kMaxSpritePixels);
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// The sprite index, as read from its file.
struct SpriteIndex {
    std::map<std::string, SpriteInfo, std::less<>> sprites;
    // Messages for bad entries, by sprite name, so that one bad entry does not cost the others.
    std::map<std::string, std::string, std::less<>> failures;
};

AssetFileCache<SpriteInfo>& spriteFiles() {
    static AssetFileCache<SpriteInfo> files;
    return files;
}

AssetFileCache<SpriteIndex>& spriteIndexFiles() {
    static AssetFileCache<SpriteIndex> files;
    return files;
}
} // namespace

std::uint64_t SpriteLibrary::fileReads() {
    return spriteFiles().reads() + spriteIndexFiles().reads();
}

// Fills out as it goes, so a failure can leave it partly set; the callers here discard it then.
// Absent optional keys keep the values out came with.
bool parseSpriteInfo(const Json& j, SpriteInfo& out, std::string& error) {
    if (!j.is_object()) {
        error = "expected an object";
        return false;
    }
    if (!readSize(j, "width", out.width, error) || !readSize(j, "height", out.height, error))
        return false;
    if (auto it = j.find("pixelsPerUnit"); it != j.end()) {
        // worldSize divides by this value, so zero must not get through.
        if (!it->is_number() || !(it->get<double>() > 0)) {
            error = "\"pixelsPerUnit\" must be a positive number";
            return false;
        }
        out.pixelsPerUnit = it->get<float>();
    }
    if (auto it = j.find("pivot"); it != j.end()) {
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
            error = "\"pivot\" must be [x, y]";
            return false;
        }
        out.pivot = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    }
    if (auto it = j.find("texture"); it != j.end()) {
        if (!it->is_string()) {
            error = "\"texture\" must be a file name";
            return false;
        }
        out.texture = it->get<std::string>();
    }
    return true;
}

// Definitions made in code stay. The process-wide caches are not cleared either, so only this
// library's results are forgotten.
void SpriteLibrary::reloadFiles() {
    loaded_.clear();
    indexed_.clear();
    failures_.clear();
    indexFailures_.clear();
    indexLoaded_ = false;
    indexError_.clear();
}

void SpriteLibrary::define(SpriteInfo info) {
    // The key is copied first because info, name included, is moved from in the next statement.
    std::string key = info.name;
    defined_[key] = std::move(info);
}

void SpriteLibrary::loadIndex() {
    // Set before reading, so a missing or broken index is not tried again at each look-up, only
    // after reloadFiles.
    indexLoaded_ = true;
    std::string path = dir_ + "/sprites/sprites.json";
    FileStamp stamp;
    // Having no index is no error: indexError_ stays empty and find reports an unknown sprite.
    if (!readFileStamp(path, stamp)) return;
    auto index = spriteIndexFiles().get(
        path, stamp,
        [&](std::string& why) -> std::shared_ptr<const SpriteIndex> {
            Json j;
            if (!render::readJsonFile(path, j, why)) return nullptr;
            auto list = j.find("sprites");
            if (list == j.end() || !list->is_object()) {
                why = path + ": expected \"sprites\": { NAME: {...} }";
                return nullptr;
            }
            auto out = std::make_shared<SpriteIndex>();
            for (auto it = list->begin(); it != list->end(); ++it) {
                SpriteInfo info;
                info.name = it.key();
                std::string err;
                if (!render::isSafeAssetName(info.name)) {
                    out->failures[info.name] =
                        path + ": sprites." + info.name + ": bad sprite name";
                } else if (!json::guarded(err,
                                          [&] { return parseSpriteInfo(it.value(), info, err); })) {
                    out->failures[info.name] = path + ": sprites." + info.name + ": " + err;
                } else {
                    out->sprites[info.name] = std::move(info);
                }
            }
            return out;
        },
        indexError_);
    if (!index) {
        engineError(indexError_);
        return;
    }
    // Copied, since the cached index is const and may be shared with other worlds.
    indexed_ = index->sprites;
    indexFailures_ = index->failures;
}

const SpriteInfo* SpriteLibrary::find(std::string_view name, std::string* error) {
    std::string dir = render::contentDir();
    // A changed content folder makes everything read from the old one stale, including pointers
    // handed out for its sprites.
    if (dir != dir_) {
        reloadFiles();
        dir_ = dir;
    }
    auto fail = [&](const std::string& msg) -> const SpriteInfo* {
        if (error) *error = msg;
        return nullptr;
    };
    // Code definitions first, then the sprite's own file, then the index.
    if (auto it = defined_.find(name); it != defined_.end()) return &it->second;
    if (auto it = loaded_.find(name); it != loaded_.end()) return &it->second;
    // A broken file is remembered with its message and not opened again until reloadFiles.
    if (auto it = failures_.find(name); it != failures_.end()) return fail(it->second);
    // The name becomes part of a file path below, so it is checked before the path is built.
    if (!render::isSafeAssetName(name))
        return fail("bad sprite name \"" + std::string(name) + "\"");

    std::string key(name);
    std::string path = dir_ + "/sprites/" + key + ".sprite.json";
    if (FileStamp stamp; readFileStamp(path, stamp)) {
        std::string err;
        auto info = spriteFiles().get(
            path, stamp,
            [&](std::string& why) -> std::shared_ptr<const SpriteInfo> {
                Json j;
                auto out = std::make_shared<SpriteInfo>();
                out->name = key;
                if (!render::readJsonFile(path, j, why) ||
                    !json::guarded(why, [&] { return parseSpriteInfo(j, *out, why); })) {
                    // Puts the path in front only when the message does not already start with it.
                    if (why.rfind(path, 0) != 0) why = path + ": " + why;
                    return nullptr;
                }
                return out;
            },
            err);
        if (!info) {
            // A sprite's own file that fails ends the search: the index is not asked, even if it
            // lists the same name.
            failures_[key] = err;
            return fail(err);
        }
        // Map nodes stay in place as others are added, so the returned pointer holds until
        // reloadFiles clears the map.
        return &(loaded_[key] = *info);
    }
    if (!indexLoaded_) loadIndex();
    // Kept with the own-file sprites, so later look-ups skip the file check.
    if (auto it = indexed_.find(name); it != indexed_.end()) return &(loaded_[key] = it->second);
    if (auto it = indexFailures_.find(name); it != indexFailures_.end()) return fail(it->second);
    // With an unreadable index nobody can tell whether it lists the name, so its error is given
    // instead of "no sprite". Neither result goes into failures_, so an own file added later is
    // still found.
    if (!indexError_.empty()) return fail(indexError_);
    return fail("no sprite \"" + key + "\" (" + path + " or sprites/sprites.json)");
}

const SpriteInfo* findSprite(std::string_view name) {
    World* w = World::currentOrNull();
    if (!w || name.empty()) return nullptr;
    return w->service<SpriteLibrary>().find(name);
}

bool spriteNativeSize(std::string_view name, Vec2& size) {
    const SpriteInfo* info = findSprite(name);
    if (!info) return false;
    size = info->pixelSize();
    return true;
}

bool SpriteAsset::check(const std::string& name, std::string& error) {
    World* w = World::currentOrNull();
    // With no current world there is no library to ask, so only the form of the name is checked.
    if (!w) return render::isSafeAssetName(name);
    return w->service<SpriteLibrary>().find(name, &error) != nullptr;
}

const SpriteInfo* SpriteAsset::info() const {
    return findSprite(name);
}

} // namespace bf

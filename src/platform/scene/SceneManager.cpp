/*
 * Replaces the scene in play and spawns templates into it. load only notes a name, processPending
 * acts on it later, and loadNow and loadFileNow switch at once. Both scenes and templates are
 * staged by SceneLoader first and handed to the world only when complete, so a failed load leaves
 * the running scene as it was. The templates of the current scene are kept here for lookups by
 * name.
 */
#include "platform/scene/SceneManager.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TemplateRef.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLoader.h"

namespace bf {

SceneManager::SceneManager(World& world) : world_(world), contentDir_(defaultContentDir()) {}

std::string SceneManager::defaultContentDir() {
    const char* dir = std::getenv("BF_CONTENT_DIR");
    // A variable that is set but empty counts as unset. Next comes a "content" folder beside the
    // program, then "content" under the working directory.
    if (dir && *dir) return dir;
    namespace fs = std::filesystem;
    std::error_code ec;
    // Where the platform can say which file is running (not every one can).
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = exe.parent_path() / "content";
        if (fs::is_directory(beside, ec)) return beside.string();
    }
    return "content";
}

SceneManager::~SceneManager() = default;

std::string SceneManager::scenePath(const std::string& name) const {
    return contentDir_ + "/" + name + ".scene.json";
}

void SceneManager::load(std::string name) {
    // One slot: a second request before processPending replaces the first.
    pending_ = std::move(name);
}

bool SceneManager::loadNow(const std::string& name) {
    // Scene names are plain names: nothing that walks out of the content folder.
    if (name.empty() || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name.find("..") != std::string::npos) {
        lastError_ = "scene name \"" + name + "\" is not a plain name";
        engineError("scene load failed: " + lastError_);
        return false;
    }
    return loadFileNow(scenePath(name));
}

bool SceneManager::loadFileNow(const std::string& path) {
    StagedScene staged;
    std::string error;
    if (!SceneLoader::stageFile(world_, path, staged, error)) {
        lastError_ = error;
        engineError("scene load failed: " + error);
        return false;
    }
    lastError_.clear();
    // Reached only after staging succeeded, since from here the old scene cannot be brought back.
    world_.unloadScene();
    templates_ = staged.templates;
    active_ = staged.name;
    world_.adopt(std::move(staged.objects), staged.roots, nullptr);
    engineInfo("scene \"" + active_ + "\" loaded from " + path);
    // Iterates over a copy, because a listener may add listeners and so reallocate the list; new
    // ones are first called on the next load.
    std::vector<Entry> listeners = listeners_;
    for (const Entry& e : listeners) {
        // An owned entry whose component is gone is skipped, also when an earlier listener in this
        // loop removed it. Entries without an owner stay for good.
        if (e.owned && !e.owner) continue;
        e.fn(active_);
    }
    std::erase_if(listeners_, [](const Entry& e) { return e.owned && !e.owner; });
    return true;
}

void SceneManager::addLoadedListener(Component& owner, Listener fn) {
    listeners_.push_back(Entry{Ref<Component>(&owner), true, std::move(fn)});
}

void SceneManager::addLoadedListener(Listener fn) {
    listeners_.push_back(Entry{Ref<Component>(), false, std::move(fn)});
}

std::shared_ptr<const TemplateDef> SceneManager::findTemplate(const std::string& name) const {
    if (!templates_) return nullptr;
    auto it = templates_->find(name);
    return it == templates_->end() ? nullptr : it->second;
}

void SceneManager::processPending() {
    if (pending_.empty()) return;
    // The slot is emptied before loading, so a load requested by a hook or listener during the
    // switch survives until the next call.
    std::string name = std::move(pending_);
    pending_.clear();
    loadNow(name);
}

SceneObject* SceneManager::spawn(const TemplateRef& tmpl, const Vec3& position,
                                 const Quat& rotation, SceneObject* parent) {
    if (!tmpl.def) {
        engineError("spawn: empty template");
        return nullptr;
    }
    StagedScene staged;
    std::string error;
    if (!SceneLoader::stageTemplate(world_, *tmpl.def, staged, error)) {
        engineError("spawn failed: " + error);
        return nullptr;
    }
    SceneObject* root = staged.roots.front();
    // The pose is world space; it is set before the hooks run.
    Transform& t = root->transform();
    if (parent) {
        const Transform& p = parent->transform();
        // Converts to the parent's space: with an unturned, unscaled parent at (10,0,0), world
        // (12,0,0) becomes local (2,0,0). Scale is left as the template gives it.
        t.setLocalPosition(Vec3(p.worldToLocal() * Vec4(position, 1.0f)));
        t.setLocalRotation(glm::inverse(p.rotation()) * rotation);
    } else {
        t.setLocalPosition(position);
        t.setLocalRotation(rotation);
    }
    world_.adopt(std::move(staged.objects), staged.roots, parent);
    return root;
}

} // namespace bf

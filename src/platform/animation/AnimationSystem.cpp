/*
 * Finds animation assets by name and drives what moves in a world's animation phase. animate reads
 * the game time once and hands it first to the path followers, then to the jumps, then to the
 * controllers. Callbacks may add or remove any of these while a pass runs, so the passes walk
 * copies or moved-out lists and check each ref again before using it. Parsed files are shared by
 * the process, while the table of names belongs to each service.
 */
#include "platform/animation/AnimationSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationController.h"
#include "platform/animation/PathFollower.h"
#include "platform/core/AssetFileCache.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"

namespace bf {

namespace {
// Sums of 1/60 must not miss their frame by one (the routine scheduler uses the same).
constexpr double kEpsilon = 1e-7;

// An empty name, either kind of slash or ".." anywhere is refused, so "hero.run" passes and
// "../hero" does not.
bool plainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

// Also drops refs whose target is already gone, so dead entries do not pile up.
template <class T> void removeRef(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return r.get() == &item || !r; });
}

// Height above the straight line: one parabola per hop, 0 at each hop's ends.
float hopOffset(float s, int hops, float height) {
    if (hops <= 0) return 0;
    // With 2 hops and s = 0.25, h is 0.5 and f is 0.5, so the offset is 4 * height * 0.25 =
    // height, the top of the first hop.
    float h = s * static_cast<float>(hops);
    float f = h - std::floor(h);
    return 4.0f * height * f * (1.0f - f);
}

// Keyed by path, and the name is the file's stem, so one path is always one asset.
AssetFileCache<AnimationAsset>& animationFiles() {
    static AssetFileCache<AnimationAsset> files;
    return files;
}
} // namespace

std::uint64_t AnimationSystem::fileReads() {
    return animationFiles().reads();
}

AnimationSystem& AnimationSystem::current() {
    return world().service<AnimationSystem>();
}

std::shared_ptr<const AnimationAsset> AnimationSystem::findAsset(const std::string& name,
                                                                 std::string& error) {
    // A name that was found once stays with that asset in this service, even if its file changes
    // later. Assets added in code are also met here, before the name check and the disk.
    if (auto it = assets_.find(name); it != assets_.end()) return it->second;
    // Asset names are plain names: nothing that walks out of the content folder.
    if (!plainName(name)) {
        error = "animation controller name \"" + name + "\" is not a plain name";
        return nullptr;
    }
    World* w = World::currentOrNull();
    std::string dir = w ? w->scenes().contentDir() : SceneManager::defaultContentDir();
    std::string path = dir + "/animation/" + name + ".anim.json";
    std::string why;
    std::shared_ptr<const AnimationAsset> asset;
    // The stamp is passed to the shared cache along with the path; a file without one is reported
    // as unreadable and never parsed.
    if (FileStamp stamp; !readFileStamp(path, stamp)) {
        why = path + ": cannot be read";
    } else {
        asset = animationFiles().get(
            path, stamp, [&](std::string& e) { return AnimationAsset::loadFile(path, name, e); },
            why);
    }
    if (!asset) {
        error = "animation controller \"" + name + "\": " + why;
        return nullptr;
    }
    // Only successes are stored, so a failed name is tried again at the next call.
    assets_[name] = asset;
    return asset;
}

void AnimationSystem::addAsset(const std::string& name,
                               std::shared_ptr<const AnimationAsset> asset) {
    assets_[name] = std::move(asset);
}

void AnimationSystem::addController(AnimationController& c) {
    controllers_.emplace_back(&c);
}
void AnimationSystem::removeController(AnimationController& c) {
    removeRef(controllers_, c);
}
void AnimationSystem::addPath(PathFollower& p) {
    paths_.emplace_back(&p);
}
void AnimationSystem::removePath(PathFollower& p) {
    removeRef(paths_, p);
}

void AnimationSystem::animate() {
    const double now = world().time().gameTime;
    // A path's end hooks may enable or disable followers, which changes paths_; the loop needs a
    // list that stays put.
    std::vector<Ref<PathFollower>> paths = paths_;
    for (const Ref<PathFollower>& p : paths) {
        if (PathFollower* f = p.get(); f && f->isActiveAndEnabled()) f->advance(now);
    }
    runJumps(now);
    runControllers(now);
}

void AnimationSystem::runControllers(double now) {
    // Walks a copy, since hooks may add or remove controllers; the copy's room is kept.
    std::vector<Ref<AnimationController>>& list = walk_;
    list.assign(controllers_.begin(), controllers_.end());
    auto live = [](const Ref<AnimationController>& r) {
        AnimationController* c = r.get();
        return c && c->isActiveAndEnabled() ? c : nullptr;
    };
    std::vector<AnimationController::Leave>& leaves = leaves_;
    leaves.clear();
    // Each pass finishes for the whole list before the next begins: all machines step before any
    // leave is told, and all clips are sampled before any IK runs. Liveness is tested anew in each
    // pass, since a hook may have disabled or destroyed a controller in between.
    for (const auto& r : list) {
        if (AnimationController* c = live(r)) c->stepMachine(now, leaves);
    }
    // Leaves are told even to a controller that has been disabled since its step; it only has to
    // exist.
    for (const auto& leave : leaves) {
        if (AnimationController* c = leave.controller.get()) c->tellLeave(leave.state);
    }
    for (const auto& r : list) {
        if (AnimationController* c = live(r)) c->sampleClip();
    }
    for (const auto& r : list) {
        if (AnimationController* c = live(r)) c->runIkPass();
    }
}

// ---- jump tweens ----

void AnimationSystem::startJump(SceneObject& obj, const Vec3& end, float height, int hops,
                                float duration, std::function<void()> onDone, Component* owner) {
    stopJump(obj); // the new one replaces it; the old one's callback never runs
    Jump j;
    j.object = &obj;
    j.key = &obj;
    j.from = obj.transform().position();
    j.to = end;
    j.height = height;
    j.hops = std::max(hops, 0);
    // A duration of 0 or less becomes 0, and such a jump ends in the next runJumps.
    j.duration = std::max(duration, 0.0f);
    j.start = obj.world().time().gameTime;
    j.onDone = std::move(onDone);
    j.owner = owner;
    // An empty owner ref could mean no owner or a destroyed one; this flag keeps the two apart
    // when the callback is due.
    j.owned = owner != nullptr;
    jumps_.push_back(std::move(j));
}

bool AnimationSystem::isJumping(const SceneObject& obj) const {
    return std::any_of(jumps_.begin(), jumps_.end(),
                       [&](const Jump& j) { return j.key == &obj && j.object.alive(); });
}

void AnimationSystem::stopJump(const SceneObject& obj) {
    std::erase_if(jumps_, [&](const Jump& j) { return j.key == &obj; });
}

void AnimationSystem::runJumps(double now) {
    // Taking the list out leaves jumps_ empty, and only jumps still under way are put back.
    // Finished jumps are thus gone from it before their callbacks run, and isJumping no longer
    // counts them.
    std::vector<Jump> running = std::move(jumps_);
    jumps_.clear();
    std::vector<Jump> finished;
    for (Jump& j : running) {
        SceneObject* obj = j.object.get();
        if (!obj) continue; // ends with its object
        double elapsed = now - j.start;
        // Tested before the division below, so a duration of 0 never becomes a divisor.
        if (elapsed + kEpsilon >= j.duration) {
            obj->transform().setPosition(j.to);
            if (j.onDone) finished.push_back(std::move(j));
            continue;
        }
        float s = static_cast<float>(elapsed / j.duration);
        Vec3 p = j.from + (j.to - j.from) * s;
        p.y += hopOffset(s, j.hops, j.height);
        obj->transform().setPosition(p);
        jumps_.push_back(std::move(j));
    }
    // Callbacks last: they may start new jumps, also on the same objects.
    for (Jump& j : finished) {
        // Runs for a jump without an owner or with a living one. The check comes right before the
        // call because an earlier callback in this loop may have destroyed the owner.
        if (!j.owned || j.owner) j.onDone();
    }
}

} // namespace bf

#pragma once
// The animation service of a world. In the animation phase of each frame, in this order:
// path followers advance, jump tweens move, then the animation controllers run (state
// machines, state listeners, clips, IK pass; see AnimationController.h). Everything counts
// scaled game time, so nothing moves at time scale 0. Callbacks (path ends, finished jumps,
// listeners) run on the main thread inside this phase; they may start or stop anything.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationAsset.h"
#include "platform/animation/AnimationController.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Service.h"

namespace bf {

class AnimationController;
class Component;
class PathFollower;
class SceneObject;
class World;

class AnimationSystem : public Service {
  public:
    /// The service of the current world (made on first use).
    static AnimationSystem& current();

    void animate() override;

    /// The asset content/animation/NAME.anim.json (parsed once per process until the file
    /// changes), or one added in
    /// code; null with a one-line reason when it is missing or invalid.
    std::shared_ptr<const AnimationAsset> findAsset(const std::string& name, std::string& error);
    /// Makes an asset built in code available under a name (tests, generated content).
    void addAsset(const std::string& name, std::shared_ptr<const AnimationAsset> asset);
    /// How many animation files this process has read and parsed.
    static std::uint64_t fileReads();

    /// Jump tweens (see JumpTween.h); with an owner, onDone runs only while it lives.
    void startJump(SceneObject& obj, const Vec3& end, float height, int hops, float duration,
                   std::function<void()> onDone, Component* owner = nullptr);
    bool isJumping(const SceneObject& obj) const;
    void stopJump(const SceneObject& obj);

    /// Called with any path follower of this world whose path ends as it arrives at its end,
    /// before the follower's own end hooks; one listener, replaced by the next call (an
    /// empty function removes it).
    void setPathEndListener(std::function<void(PathFollower&)> listener) {
        pathEndListener_ = std::move(listener);
    }
    const std::function<void(PathFollower&)>& pathEndListener() const { return pathEndListener_; }

    // Registration by the components while they are active and enabled.
    void addController(AnimationController& c);
    void removeController(AnimationController& c);
    void addPath(PathFollower& p);
    void removePath(PathFollower& p);

  private:
    std::function<void(PathFollower&)> pathEndListener_;
    struct Jump {
        Ref<SceneObject> object;
        const SceneObject* key = nullptr; // identity, also once the object is gone
        Vec3 from{0};
        Vec3 to{0};
        float height = 0;
        int hops = 1;
        float duration = 0;
        double start = 0;
        std::function<void()> onDone;
        Ref<Component> owner;
        bool owned = false;
    };

    void runJumps(double now);
    void runControllers(double now);

    std::map<std::string, std::shared_ptr<const AnimationAsset>> assets_;
    std::vector<Ref<AnimationController>> controllers_;
    // Scratch of runControllers, kept so that a frame allocates nothing.
    std::vector<Ref<AnimationController>> walk_;
    std::vector<AnimationController::Leave> leaves_;
    std::vector<Ref<PathFollower>> paths_;
    std::vector<Jump> jumps_;
};

} // namespace bf

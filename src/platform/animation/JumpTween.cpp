/*
 * Forwards each call to the AnimationSystem of the object's own world, which holds all jump state,
 * so nothing is kept here.
 */
#include "platform/animation/JumpTween.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/core/World.h"

namespace bf {

void JumpTween::start(SceneObject& obj, const Vec3& end, float height, int hops, float duration,
                      std::function<void()> onDone) {
    obj.world().service<AnimationSystem>().startJump(obj, end, height, hops, duration,
                                                     std::move(onDone));
}

void JumpTween::start(SceneObject& obj, const Vec3& end, float height, int hops, float duration,
                      Component& owner, std::function<void()> onDone) {
    // Passing the owner's address makes the system tie the callback to that component's life.
    obj.world().service<AnimationSystem>().startJump(obj, end, height, hops, duration,
                                                     std::move(onDone), &owner);
}

bool JumpTween::isRunning(const SceneObject& obj) {
    // Asking or stopping only looks the service up: without one no jump can be running.
    auto* sys = obj.world().findService<AnimationSystem>();
    return sys && sys->isJumping(obj);
}

void JumpTween::stop(const SceneObject& obj) {
    if (auto* sys = obj.world().findService<AnimationSystem>()) sys->stopJump(obj);
}

} // namespace bf

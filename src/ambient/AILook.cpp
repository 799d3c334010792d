/*
 * Turns a character gradually towards a chosen object. A frame without a target is spent choosing
 * one, and later frames turn towards it until its time is up.
 */
#include "ambient/AILook.h"

#include "ambient/TurnToward.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace bf {

void AILook::describe(Describe<AILook>& d) {
    d.field("TargetTag", &AILook::TargetTag)
        .field("indexWeapon", &AILook::indexWeapon)
        .field("target", &AILook::target)
        .field("timeAIattack", &AILook::timeAIattack);
}

void AILook::onFrame() {
    if (!target) {
        choose();
        return;
    }
    Transform& self = transform();
    const Quat wanted = facing(self.position(), target->transform().position(), self.rotation());
    // Covers a share of the remaining angle, about 0.05 at 60 frames a second, so the turn slows
    // as it nears the target.
    self.setRotation(nlerpRotation(self.rotation(), wanted, Time::frameTime() * kTurnRate));
    // Dropping the target makes the next frame choose afresh: one chosen at second 10 is released
    // just after second 13.
    if (Time::gameTime() > static_cast<double>(timeAIattack) + kRechooseSeconds) target = nullptr;
}

void AILook::choose() {
    const Vec3 here = transform().position();
    for (const std::string& tag : TargetTag) {
        const std::vector<SceneObject*> found = world().findAllWithTag(tag);
        if (found.empty()) continue;
        float best = 2147483647.0f;
        SceneObject* nearest = nullptr;
        for (SceneObject* o : found) {
            const float d = glm::distance(here, o->transform().position());
            if (d < best) {
                best = d;
                nearest = o;
            }
        }
        // The loop does not stop at the first match, so a later tag's nearest object overwrites an
        // earlier one, even when it is farther away.
        if (!nearest) continue;
        target = nearest;
        timeAIattack = static_cast<float>(Time::gameTime());
    }
}

BF_COMPONENT(AILook)

} // namespace bf

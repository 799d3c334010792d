/*
 * Steers a character's limbs toward scene objects during the animation's IK pass. onCreate looks
 * up the animation controller on the player object once, and each onIkPass then sets weights and
 * goals on that controller. weigh and pin treat an empty goal object in matching ways, weight 0
 * and no goal written, so that limb stays with its animation.
 */
#include "equipment/IKControl.h"

#include "platform/core/Transform.h"

namespace bf {

namespace {
// Copies the pose the goal object has at this moment, so a moving goal must be copied again in
// every pass.
void pin(AnimationController& anim, IkGoal goal, const Ref<SceneObject>& target) {
    if (!target) return;
    anim.setIkPosition(goal, target->transform().position());
    anim.setIkRotation(goal, target->transform().rotation());
}

void weigh(AnimationController& anim, IkGoal goal, const Ref<SceneObject>& target) {
    // An unwired limb gets no weight: it would otherwise be pulled to a stale goal.
    float w = target ? 1.0f : 0.0f;
    anim.setIkPositionWeight(goal, w);
    anim.setIkRotationWeight(goal, w);
}
} // namespace

void IKControl::IKPointsClass::describe(Describe<IKPointsClass>& d) {
    d.field("rightHand", &IKPointsClass::rightHand)
        .field("leftHand", &IKPointsClass::leftHand)
        .field("rightFoot", &IKPointsClass::rightFoot)
        .field("leftFoot", &IKPointsClass::leftFoot);
}

void IKControl::describe(Describe<IKControl>& d) {
    d.field("animator", &IKControl::animator)
        .field("ikActive", &IKControl::ikActive)
        .field("RestTime", &IKControl::RestTime)
        .field("IKPoints", &IKControl::IKPoints)
        .field("player", &IKControl::player)
        .field("rb", &IKControl::rb)
        .field("timer", &IKControl::timer)
        .field("restTimer", &IKControl::restTimer)
        .field("steer", &IKControl::steer)
        .field("speed", &IKControl::speed)
        .field("isGrounded", &IKControl::isGrounded)
        .field("chest", &IKControl::chest);
}

void IKControl::onCreate() {
    // Replaces whatever the scene stored in the animator field. Without a player, or without a
    // controller on it, the reference is null and onIkPass does nothing.
    animator = player ? player->getComponent<AnimationController>() : nullptr;
}

// The controller passed in is ignored: goals go to the one found in onCreate, and a disabled one
// is left alone.
void IKControl::onIkPass(AnimationController&) {
    AnimationController* anim = animator.get();
    if (!anim || !anim->enabled()) return;
    if (!ikActive) {
        // The platform clears every weight before the pass, so all four limbs are free.
        anim->setIkPositionWeight(IkGoal::RightHand, 0);
        anim->setIkRotationWeight(IkGoal::RightHand, 0);
        return;
    }
    weigh(*anim, IkGoal::RightHand, IKPoints.rightHand);
    weigh(*anim, IkGoal::LeftHand, IKPoints.leftHand);
    weigh(*anim, IkGoal::RightFoot, IKPoints.rightFoot);
    weigh(*anim, IkGoal::LeftFoot, IKPoints.leftFoot);
    pin(*anim, IkGoal::LeftHand, IKPoints.leftHand);
    pin(*anim, IkGoal::RightHand, IKPoints.rightHand);
    pin(*anim, IkGoal::RightFoot, IKPoints.rightFoot);
    pin(*anim, IkGoal::LeftFoot, IKPoints.leftFoot);
}

BF_COMPONENT(IKControl)

} // namespace bf

/*
 * Turns player input into the motion of an arcade-style motorbike. The first frame looks up the
 * components that may carry the bike and takes the heading from its transform. Each physics step
 * then reads the controls and updates speed, heading and lean in that order, before moving the
 * bike and setting its rotation. The heading is kept here and written to the transform every step,
 * so a rotation set from elsewhere does not last.
 */
#include "platform/physics/MotorbikeController.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/CapsuleController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"

#include <algorithm>
#include <cmath>

namespace bf {

void MotorbikeController::onFirstFrame() {
    capsule_ = object().getComponent<CapsuleController>();
    body_ = object().getComponent<PhysicsBody>();
    Vec3 f = transform().forward();
    // The inverse of the sine and cosine in drive(): a forward of +x gives 90 degrees.
    heading_ = glm::degrees(std::atan2(f.x, f.z));
    started();
}

void MotorbikeController::started() {}

void MotorbikeController::completed(Collider&) {}

void MotorbikeController::onTriggerEnter(Collider& other) {
    if (!other.isTrigger || !other.object().compareTag(completeTag)) return;
    if (SceneObject* fx = effect.get()) fx->setActive(true);
    completed(other);
}

MotorbikeController::Controls MotorbikeController::readControls() const {
    Controls c;
    // Arrows or W A S D, as the worker walks.
    auto held = [](Key arrow, Key letter, const std::string& button) {
        return Input::keyHeld(arrow) || Input::keyHeld(letter) ||
               (!button.empty() && VirtualInput::buttonHeld(button));
    };
    float axis = throttleAxis.empty() ? 0.0f : VirtualInput::axis(throttleAxis);
    c.throttle =
        std::max(held(Key::Up, Key::W, throttleButton) ? 1.0f : 0.0f, std::max(axis, 0.0f));
    // The throttle axis serves both ways: -0.5 gives brake 0.5 and no throttle.
    c.brake = std::max(held(Key::Down, Key::S, brakeButton) ? 1.0f : 0.0f, std::max(-axis, 0.0f));
    float steer = (held(Key::Right, Key::D, rightButton) ? 1.0f : 0.0f) -
                  (held(Key::Left, Key::A, leftButton) ? 1.0f : 0.0f);
    if (!steerAxis.empty()) steer += VirtualInput::axis(steerAxis);
    // Key and axis add up, so both held right would give 2 without the clamp.
    c.steer = std::clamp(steer, -1.0f, 1.0f);
    return c;
}

void MotorbikeController::updateSpeed(const Controls& c, float dt) {
    // Throttle and brake together fall through to coasting. Each branch stops at zero, so a change
    // of direction passes through a standstill.
    if (c.throttle > 0.0f && c.brake <= 0.0f) {
        speed_ = speed_ < 0.0f ? std::min(0.0f, speed_ + brakeDeceleration * dt)
                               : std::min(maxSpeed, speed_ + acceleration * c.throttle * dt);
    } else if (c.brake > 0.0f && c.throttle <= 0.0f) {
        // Brake to a halt, then back up slowly.
        speed_ = speed_ > 0.0f ? std::max(0.0f, speed_ - brakeDeceleration * c.brake * dt)
                               : std::max(-reverseSpeed, speed_ - acceleration * c.brake * dt);
    } else {
        float drop = coastDeceleration * dt;
        speed_ = speed_ > 0.0f ? std::max(0.0f, speed_ - drop) : std::min(0.0f, speed_ + drop);
    }
}

void MotorbikeController::onPhysicsStep() {
    const float dt = Time::kStepLength;
    Controls c = readControls();
    updateSpeed(c, dt);
    // Steering bites with speed, and turns the other way when backing up.
    float grip = fullSteerSpeed > 0.0f ? std::min(1.0f, std::abs(speed_) / fullSteerSpeed) : 1.0f;
    float direction = speed_ < 0.0f ? -1.0f : 1.0f;
    // The remainder keeps the heading within -180..180: 190 becomes -170.
    heading_ = std::remainder(heading_ + c.steer * steerSpeed * grip * direction * dt, 360.0f);
    float pace = maxSpeed > 0.0f ? std::min(1.0f, std::abs(speed_) / maxSpeed) : 0.0f;
    float targetLean = c.steer * maxLean * pace * direction;
    // Capping the fraction at 1 keeps the lean from overshooting its target when leanResponse is
    // large.
    lean_ += (targetLean - lean_) * std::min(1.0f, leanResponse * dt);
    drive(dt);
    pose();
}

void MotorbikeController::drive(float dt) {
    float h = glm::radians(heading_);
    Vec3 forward(std::sin(h), 0.0f, std::cos(h));
    Vec3 travel = forward * speed_ * dt;
    if (CapsuleController* c = capsule_.get(); c && c->isActiveAndEnabled()) {
        // On the ground the fall speed restarts each step at one step's worth of gravity, which
        // still presses the capsule down; in the air it builds up.
        fall_ = c->isGrounded() ? -gravity * dt : fall_ - gravity * dt;
        c->move(travel + Vec3(0.0f, fall_ * dt, 0.0f));
    } else if (PhysicsBody* b = body_.get(); b && b->isActiveAndEnabled() && !b->kinematic) {
        // The vertical velocity is kept, so falling stays with the body.
        b->velocity = Vec3(forward.x * speed_, b->velocity.y, forward.z * speed_);
    } else {
        transform().setPosition(transform().position() + travel);
    }
}

void MotorbikeController::pose() {
    Quat yaw = glm::angleAxis(glm::radians(heading_), kWorldUp);
    // Leaning right turns the bike's up towards its right: a negative turn about forward.
    Quat roll = glm::angleAxis(glm::radians(-lean_), kWorldForward);
    SceneObject* leaner = leanObject.get();
    // A leanObject that is the bike itself must take the combined rotation below, or the roll
    // would overwrite the yaw.
    if (leaner && leaner != &object()) {
        transform().setRotation(yaw);
        leaner->transform().setLocalRotation(roll);
    } else {
        transform().setRotation(yaw * roll);
    }
}

BF_COMPONENT(MotorbikeController)

} // namespace bf

/*
 * Orbits the camera round a target at a fixed distance, with x as the yaw and y as the pitch, both
 * in degrees. The first frame reads the angles from the camera's present rotation; each late step
 * then advances the yaw, limits the pitch and calls place() to derive the pose from them. The
 * orbit stops, leaving the camera in its last pose, once the game manager reports the level
 * complete.
 */
#include "cameras/RG_RotateAround.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/physics/PhysicsBody.h"
#include "session/gameManager.h"

namespace bf {

bool RG_RotateAround::isDrag = false;
bool RG_RotateAround::isMousePressed = false;

void RG_RotateAround::describe(Describe<RG_RotateAround>& d) {
    d.field("target", &RG_RotateAround::target)
        .field("distance", &RG_RotateAround::distance)
        .field("xSpeed", &RG_RotateAround::xSpeed)
        .field("ySpeed", &RG_RotateAround::ySpeed)
        .field("yMinLimit", &RG_RotateAround::yMinLimit)
        .field("yMaxLimit", &RG_RotateAround::yMaxLimit)
        .field("rotationSpeed", &RG_RotateAround::rotationSpeed)
        .field("x", &RG_RotateAround::x)
        .field("y", &RG_RotateAround::y)
        .field("position", &RG_RotateAround::position)
        .field("rotation", &RG_RotateAround::rotation)
        .field("counter", &RG_RotateAround::counter)
        .field("mouseUpPosition", &RG_RotateAround::mouseUpPosition)
        .field("mouseDownPosition", &RG_RotateAround::mouseDownPosition)
        .field("xMouseMoved", &RG_RotateAround::xMouseMoved)
        .field("yMouseMoved", &RG_RotateAround::yMouseMoved)
        .field("xx", &RG_RotateAround::xx)
        .field("yy", &RG_RotateAround::yy);
}

float RG_RotateAround::ClampAngle(float angle, float min, float max) {
    // Folds by one turn at most: 370 becomes 10, while 350 passes unchanged and is then clamped.
    // min must not exceed max, as std::clamp requires.
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return std::clamp(angle, min, max);
}

void RG_RotateAround::onFirstFrame() {
    // The flag is static, so this resets it for every instance.
    isDrag = false;
    const Vec3 euler = quatToEuler(transform().rotation());
    x = euler.y;
    // Euler angles read back in 0..360, and ClampAngle only folds values beyond ±360: a
    // camera pitched up by 10 degrees would read 350 and be clamped to the lowest view
    // from above. Read as −180..180, an upward pitch stays upward.
    y = euler.x > 180.0f ? euler.x - 360.0f : euler.x;
    // Keeps physics from turning the camera, whose rotation is set by place().
    if (PhysicsBody* body = object().getComponent<PhysicsBody>()) body->freezeRotation = true;
    place();
}

void RG_RotateAround::onLateStep() {
    if (gameManager* gm = gameManager::instance.get(); gm && gm->IsLevelComplete) return;
    if (!target) return;
    // Scaled by frame time, so the pace does not depend on the frame rate: rotationSpeed 10 and
    // xSpeed 50 give 10 * 50 * 0.02 = 10 degrees per second.
    x += rotationSpeed * Time::frameTime() * xSpeed * 0.02f;
    // The limits apply only from here on; the first placement uses the pitch as it was read.
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    place();
}

void RG_RotateAround::place() {
    if (!target) return;
    // The names cross over: y turns about the x axis and x about the vertical.
    rotation = eulerToQuat({y, x, 0});
    // Steps back along the rotated z axis, so the camera faces the target: with no rotation and a
    // distance of 5 it sits at z = -5 from it.
    position = rotation * Vec3(0, 0, -distance) + target->transform().position();
    transform().setPositionAndRotation(position, rotation);
}

BF_COMPONENT(RG_RotateAround)

} // namespace bf

/*
 * Keeps each joint's local position in fields and writes them back on every step, so the record
 * and not the transform decides where a joint stands, and a move made elsewhere is overwritten.
 */
#include "equipment/CeilingCraneRig.h"

#include "equipment/ClampAngle.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

namespace bf {

void CeilingCraneRig::recordJoints() {
    if (Magent) {
        const Vec3& p = Magent->transform().localPosition();
        xOfMagent = p.x, yOfMagent = p.y, zOfMagent = p.z;
    }
    if (SlidingRail) {
        const Vec3& p = SlidingRail->transform().localPosition();
        xOfSlidingRail = p.x, yOfSlidingRail = p.y, zOfSlidingRail = p.z;
    }
}

void CeilingCraneRig::stepJoints(float railSpeed) {
    // At full stick and speed 120, a frame of 1/60 s adds 120 × 0.02 = 2.4, so 79 becomes 81.4 and
    // is held at 80.
    xOfMagent = ClampAngle(xOfMagent + Input::joystickAxis("Vertical") * ySpeedMAgnet * jointStep(),
                           xMinLimit_Magent, xMaxLimit_Magent);
    YMotion = Vec3(xOfMagent, yOfMagent, zOfMagent);
    if (Magent) Magent->transform().setLocalPosition(YMotion);
    xOfSlidingRail =
        ClampAngle(xOfSlidingRail + Input::joystickAxis("Horizontal") * railSpeed * jointStep(),
                   xMinLimit_SlidingRail, xMaxLimit_SlidingRail);
    XMotion = Vec3(xOfSlidingRail, yOfSlidingRail, zOfSlidingRail);
    if (SlidingRail) SlidingRail->transform().setLocalPosition(XMotion);
}

} // namespace bf

/*
 * Turns two arm joints by joystick while holding their other two angles fixed. onFirstFrame reads
 * each joint's local angles once; after that onFrame advances the stored y angle, passes it
 * through ClampAngle and writes the whole local rotation back. The stored angles are the source of
 * truth, so a rotation that other code gives a joint is overwritten on the next frame.
 */
#include "equipment/RoboticArmController.h"

#include "equipment/ClampAngle.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

namespace bf {

Ref<RoboticArmController> RoboticArmController::instance;

namespace {
// Local Euler angles in −180..180 (the transform reports 0..360).
Vec3 signedEuler(const SceneObject& joint) {
    Vec3 e = joint.transform().localEulerAngles();
    for (int i = 0; i < 3; ++i) {
        // 350 becomes -10, which lies within the default limits of -20..80, while exactly 180
        // stays 180.
        if (e[i] > 180.0f) e[i] -= 360.0f;
    }
    return e;
}
} // namespace

void RoboticArmController::describe(Describe<RoboticArmController>& d) {
    using C = RoboticArmController;
    d.field("MainArm", &C::MainArm)
        .field("HighArm", &C::HighArm)
        .field("Jaws", &C::Jaws)
        .field("JawsAnimator", &C::JawsAnimator)
        .field("ySpeed", &C::ySpeed)
        .field("yMinLimit_MainArm", &C::yMinLimit_MainArm)
        .field("yMaxLimit_MainArm", &C::yMaxLimit_MainArm)
        .field("yMinLimit_HighArm", &C::yMinLimit_HighArm)
        .field("yMaxLimit_HighArm", &C::yMaxLimit_HighArm)
        .field("rotationSpeed", &C::rotationSpeed)
        .field("xOfHighArm", &C::xOfHighArm)
        .field("yOfHighArm", &C::yOfHighArm)
        .field("zOfHighArm", &C::zOfHighArm)
        .field("xOfMainArm", &C::xOfMainArm)
        .field("yOfMainArm", &C::yOfMainArm)
        .field("zOfMainArm", &C::zOfMainArm)
        .field("Mainrotation", &C::Mainrotation)
        .field("Highrotation", &C::Highrotation);
}

void RoboticArmController::onFirstFrame() {
    if (!instance) instance = this;
    if (HighArm) {
        Vec3 e = signedEuler(*HighArm);
        xOfHighArm = e.x, yOfHighArm = e.y, zOfHighArm = e.z;
    }
    if (MainArm) {
        Vec3 e = signedEuler(*MainArm);
        xOfMainArm = e.x, yOfMainArm = e.y, zOfMainArm = e.z;
    }
}

void RoboticArmController::onFrame() {
    // The angle accumulates in the field instead of being read back from the transform, whose
    // 0..360 range would report -10 as 350, beyond the default limits.
    yOfHighArm = ClampAngle(yOfHighArm + Input::joystickAxis("Horizontal") * ySpeed * jointStep(),
                            yMinLimit_HighArm, yMaxLimit_HighArm);
    Highrotation = eulerToQuat(Vec3(xOfHighArm, yOfHighArm, zOfHighArm));
    // An unwired joint only skips the write; its angle still accumulates.
    if (HighArm) HighArm->transform().setLocalRotation(Highrotation);
    yOfMainArm = ClampAngle(yOfMainArm + Input::joystickAxis("Vertical") * ySpeed * jointStep(),
                            yMinLimit_MainArm, yMaxLimit_MainArm);
    Mainrotation = eulerToQuat(Vec3(xOfMainArm, yOfMainArm, zOfMainArm));
    if (MainArm) MainArm->transform().setLocalRotation(Mainrotation);
}

BF_COMPONENT(RoboticArmController)

} // namespace bf

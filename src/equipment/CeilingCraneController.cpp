#include "equipment/CeilingCraneController.h"

#include "equipment/ClampAngle.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "session/gameManager.h"

namespace bf {

Ref<CeilingCraneController> CeilingCraneController::instance;

void CeilingCraneController::describe(Describe<CeilingCraneController>& d) {
    using C = CeilingCraneController;
    d.field("SlidingRail", &C::SlidingRail)
        .field("Magent", &C::Magent)
        .field("ySpeed", &C::ySpeed)
        .field("ySpeedMAgnet", &C::ySpeedMAgnet)
        .field("xMinLimit_SlidingRail", &C::xMinLimit_SlidingRail)
        .field("xMaxLimit_SlidingRail", &C::xMaxLimit_SlidingRail)
        .field("xMinLimit_Magent", &C::xMinLimit_Magent)
        .field("xMaxLimit_Magent", &C::xMaxLimit_Magent)
        .field("rotationSpeed", &C::rotationSpeed)
        .field("xOfMagent", &C::xOfMagent)
        .field("yOfMagent", &C::yOfMagent)
        .field("zOfMagent", &C::zOfMagent)
        .field("xOfSlidingRail", &C::xOfSlidingRail)
        .field("yOfSlidingRail", &C::yOfSlidingRail)
        .field("zOfSlidingRail", &C::zOfSlidingRail)
        .field("XMotion", &C::XMotion)
        .field("YMotion", &C::YMotion)
        .field("DropPoint", &C::DropPoint);
}

void CeilingCraneController::onFirstFrame() {
    instance = this;
    if (Magent) {
        const Vec3& p = Magent->transform().localPosition();
        xOfMagent = p.x, yOfMagent = p.y, zOfMagent = p.z;
    }
    if (SlidingRail) {
        const Vec3& p = SlidingRail->transform().localPosition();
        xOfSlidingRail = p.x, yOfSlidingRail = p.y, zOfSlidingRail = p.z;
    }
    if (gameManager::instance) gameManager::instance->CeilingCraneControlsStatus();
}

void CeilingCraneController::onFrame() {
    xOfMagent = ClampAngle(xOfMagent + Input::joystickAxis("Vertical") * ySpeedMAgnet * kJointStep,
                           xMinLimit_Magent, xMaxLimit_Magent);
    YMotion = Vec3(xOfMagent, yOfMagent, zOfMagent);
    if (Magent) Magent->transform().setLocalPosition(YMotion);
    xOfSlidingRail =
        ClampAngle(xOfSlidingRail + Input::joystickAxis("Horizontal") * kRailSpeed * kJointStep,
                   xMinLimit_SlidingRail, xMaxLimit_SlidingRail);
    XMotion = Vec3(xOfSlidingRail, yOfSlidingRail, zOfSlidingRail);
    if (SlidingRail) SlidingRail->transform().setLocalPosition(XMotion);
}

BF_COMPONENT(CeilingCraneController)

} // namespace bf

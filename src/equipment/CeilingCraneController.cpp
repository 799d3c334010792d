/*
 * Runs the shared crane rig with the constant kRailSpeed for the rail, so the registered `ySpeed`
 * has no effect on this crane.
 */
#include "equipment/CeilingCraneController.h"

#include "session/gameManager.h"

namespace bf {

Ref<CeilingCraneController> CeilingCraneController::instance;

void CeilingCraneController::describe(Describe<CeilingCraneController>& d) {
    describeRig(d);
}

void CeilingCraneController::onFirstFrame() {
    instance = this;
    // Must come before the first stepJoints, which writes positions from this record.
    recordJoints();
    if (gameManager::instance) gameManager::instance->CeilingCraneControlsStatus();
}

void CeilingCraneController::onFrame() {
    stepJoints(kRailSpeed);
}

BF_COMPONENT(CeilingCraneController)

} // namespace bf

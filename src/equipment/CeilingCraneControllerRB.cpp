/*
 * Runs the shared crane rig with `ySpeed` for the rail, recording the joints before any step
 * writes them.
 */
#include "equipment/CeilingCraneControllerRB.h"

namespace bf {

Ref<CeilingCraneControllerRB> CeilingCraneControllerRB::instance;

void CeilingCraneControllerRB::describe(Describe<CeilingCraneControllerRB>& d) {
    d.field("RB", &CeilingCraneControllerRB::RB);
    describeRig(d);
}

void CeilingCraneControllerRB::onFirstFrame() {
    instance = this;
    // Replaces whatever the registered field held before the first frame.
    RB = object().getComponent<PhysicsBody>();
    recordJoints();
}

void CeilingCraneControllerRB::onFrame() {
    stepJoints(ySpeed);
}

BF_COMPONENT(CeilingCraneControllerRB)

} // namespace bf

#pragma once
#include "equipment/CeilingCraneRig.h"
#include "platform/physics/PhysicsBody.h"

namespace bf {

/// The ceiling crane of a rig whose object carries a physics body: the joystick drives the
/// magnet carriage ("Vertical") and the bridge rail ("Horizontal", at `ySpeed`) along their
/// parents' x axes by writing local positions; the body is looked up, not driven. It leaves
/// the HUD alone.
class CeilingCraneControllerRB : public CeilingCraneRig {
  public:
    static void describe(Describe<CeilingCraneControllerRB>& d);

    /// The RB crane controller that ran its first frame last; read by nothing.
    static Ref<CeilingCraneControllerRB> instance;

    void onFirstFrame() override;
    void onFrame() override;

  private:
    Ref<PhysicsBody> RB;
};

} // namespace bf

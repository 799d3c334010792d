#pragma once
#include "equipment/CeilingCraneRig.h"

namespace bf {

/// The ceiling crane: the joystick's "Vertical" axis drives the magnet carriage and
/// "Horizontal" the bridge rail (at a fixed speed), each along its parent's x axis within
/// its limits, as far per real second at any frame rate (jointStep). On its first frame it
/// shows the crane HUD.
class CeilingCraneController : public CeilingCraneRig {
  public:
    static void describe(Describe<CeilingCraneController>& d);

    /// The crane controller that ran its first frame last.
    static Ref<CeilingCraneController> instance;

    void onFirstFrame() override;
    void onFrame() override;

  private:
    static constexpr float kRailSpeed = 0.65f;
};

} // namespace bf

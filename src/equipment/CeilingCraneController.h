#pragma once
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// The ceiling crane: the joystick's "Vertical" axis drives the magnet carriage and
/// "Horizontal" the bridge rail, each along its parent's x axis within its limits, by a
/// fixed step per frame. On its first frame it shows the crane HUD.
class CeilingCraneController : public Component {
  public:
    static void describe(Describe<CeilingCraneController>& d);

    /// The crane controller that ran its first frame last.
    static Ref<CeilingCraneController> instance;

    Ref<SceneObject> SlidingRail;
    Ref<SceneObject> Magent;
    float ySpeed = 120;
    float ySpeedMAgnet = 120;
    float xMinLimit_SlidingRail = -2;
    float xMaxLimit_SlidingRail = 2;
    float xMinLimit_Magent = -20;
    float xMaxLimit_Magent = 80;
    float rotationSpeed = 0;
    Vec3 XMotion{0, 0, 0};
    Vec3 YMotion{0, 0, 0};
    Ref<SceneObject> DropPoint;

    void onFirstFrame() override;
    void onFrame() override;

  private:
    static constexpr float kRailSpeed = 0.65f;

    float xOfMagent = 0, yOfMagent = 0, zOfMagent = 0;
    float xOfSlidingRail = 0, yOfSlidingRail = 0, zOfSlidingRail = 0;
};

} // namespace bf

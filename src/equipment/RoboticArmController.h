#pragma once
#include "platform/animation/AnimationController.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// The robotic arm: the joystick's "Horizontal" axis turns the high arm and "Vertical" the
/// main arm about their parents' y axes within their limits, as far per real second at any
/// frame rate (jointStep).
/// The starting angles are read in −180..180, so a joint authored at a small negative angle
/// starts there.
class RoboticArmController : public Component {
  public:
    static void describe(Describe<RoboticArmController>& d);

    /// The first arm controller that ran its first frame while none was live.
    static Ref<RoboticArmController> instance;

    Ref<SceneObject> MainArm;
    Ref<SceneObject> HighArm;
    Ref<SceneObject> Jaws;
    Ref<AnimationController> JawsAnimator;
    float ySpeed = 120;
    float yMinLimit_MainArm = -20;
    float yMaxLimit_MainArm = 80;
    float yMinLimit_HighArm = -20;
    float yMaxLimit_HighArm = 80;
    float rotationSpeed = 0;

    void onFirstFrame() override;
    void onFrame() override;

  private:
    float xOfHighArm = 0, yOfHighArm = 0, zOfHighArm = 0;
    float xOfMainArm = 0, yOfMainArm = 0, zOfMainArm = 0;
    Quat Mainrotation{1, 0, 0, 0};
    Quat Highrotation{1, 0, 0, 0};
};

} // namespace bf

#pragma once
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsBody.h"

namespace bf {

/// The ceiling crane of a rig whose object carries a physics body: the joystick drives the
/// magnet carriage ("Vertical") and the bridge rail ("Horizontal", at `ySpeed`) along their
/// parents' x axes by writing local positions; the body is looked up, not driven. It leaves
/// the HUD alone.
class CeilingCraneControllerRB : public Component {
  public:
    static void describe(Describe<CeilingCraneControllerRB>& d);

    /// The RB crane controller that ran its first frame last; read by nothing.
    static Ref<CeilingCraneControllerRB> instance;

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
    Ref<PhysicsBody> RB;
    float xOfMagent = 0, yOfMagent = 0, zOfMagent = 0;
    float xOfSlidingRail = 0, yOfSlidingRail = 0, zOfSlidingRail = 0;
};

} // namespace bf

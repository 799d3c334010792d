#pragma once
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/CapsuleController.h"

namespace bf {

/// The walking worker. On the ground the "Horizontal" and "Vertical" axes steer it along
/// world x and z at `moveSpeed` (diagonals normalised), it faces the way it walks, and a
/// held "Jump" gives it an upward speed; in the air it keeps the velocity it left the
/// ground with and falls under its own gravity. A steep surface tagged "Wall" makes it
/// slide down that surface; touching the "Wall" object named "Step3" shows the heal effect
/// under its child "FXPos" for 1.9 seconds. The axes and the button are the keyboard's, or,
/// where no key is held, the virtual axes and button of the same names set by on-screen
/// controls.
class Controller : public Component {
  public:
    static void describe(Describe<Controller>& d);

    float moveSpeed = 6;
    float slideSpeed = 3;
    TemplateRef healFX;

    void onFirstFrame() override;
    void onFrame() override;
    void onCapsuleHit(const CapsuleHit& hit) override;

    /// The slide down a surface of this normal: zero unless it is steeper than slopeLimit
    /// degrees; otherwise along the surface's steepest descent, of length slideSpeed × the
    /// sine of its slope. A zero normal (no "Wall" contact yet) gives no slide.
    static Vec3 slideVelocity(const Vec3& normal, float slopeLimit, float slideSpeed);

  private:
    static constexpr float kHealSeconds = 1.9f;

    void RemoveHealFX();
    void spawnHealFX();

    Ref<CapsuleController> con;
    Vec3 moveDirection{0, 0, 0};
    float jumpSpeed = 8;
    float gravity = 20;
    bool isHealing = false;
    Ref<SceneObject> fx;
    bool isOnSlope = false;
    Vec3 hitNormal{0, 0, 0};
    Vec3 hitPoint{0, 0, 0};
};

} // namespace bf

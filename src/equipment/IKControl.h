#pragma once
#include "platform/animation/AnimationController.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsBody.h"

namespace bf {

/// Pins a character's hands and feet to goal objects in the IK pass of its animation, with
/// full weight, every frame while `ikActive` is on; goals on moving equipment carry the
/// limbs with them. A limb whose goal object is empty keeps its animated pose.
class IKControl : public Component {
  public:
    /// The four goal objects; an empty one is not applied.
    struct IKPointsClass {
        Ref<SceneObject> rightHand;
        Ref<SceneObject> leftHand;
        Ref<SceneObject> rightFoot;
        Ref<SceneObject> leftFoot;
        static void describe(Describe<IKPointsClass>& d);
    };

    static void describe(Describe<IKControl>& d);

    bool ikActive = false;
    float RestTime = 5;
    IKPointsClass IKPoints;
    Ref<SceneObject> player;

    void onCreate() override;
    void onIkPass(AnimationController& controller) override;

  protected:
    Ref<AnimationController> animator;

  private:
    // Carried as scene data; no behaviour reads them.
    Ref<PhysicsBody> rb;
    float timer = 0;
    float restTimer = 0;
    float steer = 0;
    float speed = 0;
    bool isGrounded = true;
    Ref<SceneObject> chest;
};

} // namespace bf

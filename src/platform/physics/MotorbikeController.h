#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

class CapsuleController;
class Collider;
class PhysicsBody;
class SceneObject;

/// The rideable motorbike. Throttle, brake and steering come from the arrow keys (Up, Down,
/// Left, Right), from the virtual buttons named by the *Button fields (on-screen hold
/// buttons set them through the virtual input layer) and from the virtual axes named by
/// the *Axis fields. Handling is arcade-like, in the physics step: speed builds up to
/// `maxSpeed`, braking stops and then reverses, steering turns faster the faster it goes,
/// and the bike leans into turns. It moves through a CapsuleController on its object when
/// there is one, else sets a dynamic PhysicsBody's velocity, else moves its transform.
///
/// Extension points, for the game:
///  - when the bike starts (its first frame) started() runs;
///  - when it enters a trigger volume tagged `completeTag` ("Complete"), it activates its
///    `effect` object and then runs completed(volume).
/// Both do nothing here; a game subclass overrides them.
class MotorbikeController : public Component {
  public:
    Ref<SceneObject> effect;     // activated on reaching the "Complete" volume
    Ref<SceneObject> leanObject; // the part that leans; the bike's own object when empty
    float maxSpeed = 12.0f;      // units per second
    float reverseSpeed = 3.0f;
    float acceleration = 6.0f; // units per second squared
    float brakeDeceleration = 12.0f;
    float coastDeceleration = 2.0f; // with neither throttle nor brake
    float steerSpeed = 90.0f;       // degrees per second at full lock and speed
    float fullSteerSpeed = 4.0f;    // speed from which steering has its full rate
    float maxLean = 25.0f;          // degrees, at full lock and top speed
    float leanResponse = 6.0f;      // how fast the lean follows, per second
    float gravity = 20.0f;          // pulls a capsule-driven bike to the ground
    std::string throttleButton = "Accelerate";
    std::string brakeButton = "Brake";
    std::string leftButton = "Left";
    std::string rightButton = "Right";
    std::string steerAxis = "Horizontal";
    std::string throttleAxis = "Vertical";
    std::string completeTag = "Complete";

    /// A template so that a game subclass registers the same fields.
    template <class D> static void describe(Describe<D>& d) {
        d.field("effect", &MotorbikeController::effect)
            .field("leanObject", &MotorbikeController::leanObject)
            .field("maxSpeed", &MotorbikeController::maxSpeed)
            .field("reverseSpeed", &MotorbikeController::reverseSpeed)
            .field("acceleration", &MotorbikeController::acceleration)
            .field("brakeDeceleration", &MotorbikeController::brakeDeceleration)
            .field("coastDeceleration", &MotorbikeController::coastDeceleration)
            .field("steerSpeed", &MotorbikeController::steerSpeed)
            .field("fullSteerSpeed", &MotorbikeController::fullSteerSpeed)
            .field("maxLean", &MotorbikeController::maxLean)
            .field("leanResponse", &MotorbikeController::leanResponse)
            .field("gravity", &MotorbikeController::gravity)
            .field("throttleButton", &MotorbikeController::throttleButton)
            .field("brakeButton", &MotorbikeController::brakeButton)
            .field("leftButton", &MotorbikeController::leftButton)
            .field("rightButton", &MotorbikeController::rightButton)
            .field("steerAxis", &MotorbikeController::steerAxis)
            .field("throttleAxis", &MotorbikeController::throttleAxis)
            .field("completeTag", &MotorbikeController::completeTag);
    }

    /// Signed speed along the bike's heading, units per second (negative when reversing).
    float speed() const { return speed_; }
    /// Current lean in degrees, positive to the right.
    float lean() const { return lean_; }
    /// Heading in degrees about the vertical (0 faces +z, 90 faces +x).
    float heading() const { return heading_; }

    void onFirstFrame() override;
    void onPhysicsStep() override;
    void onTriggerEnter(Collider& other) override;

  protected:
    /// Runs once when the bike starts.
    virtual void started();
    /// Runs when the bike enters a volume tagged `completeTag`, after `effect` is activated.
    virtual void completed(Collider& volume);

  private:
    struct Controls {
        float throttle = 0; // 0..1
        float brake = 0;    // 0..1
        float steer = 0;    // -1 (left) .. 1 (right)
    };
    Controls readControls() const;
    void updateSpeed(const Controls& c, float dt);
    void drive(float dt);
    void pose();

    Ref<CapsuleController> capsule_;
    Ref<PhysicsBody> body_;
    float speed_ = 0;
    float lean_ = 0;
    float heading_ = 0;
    float fall_ = 0;
};

} // namespace bf

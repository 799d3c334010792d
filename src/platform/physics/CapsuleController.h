#pragma once
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace bf {

class CapsuleController;

/// One surface the capsule touched during a move, as reported to onCapsuleHit. Valid only
/// during the call; keep a Ref to the collider if it is needed later.
struct CapsuleHit {
    CapsuleController* controller = nullptr;
    Collider* collider = nullptr;
    Vec3 point{0, 0, 0};         // on the touched surface
    Vec3 normal{0, 0, 0};        // of the surface, towards the capsule
    Vec3 moveDirection{0, 0, 0}; // unit direction of the move's displacement
    float moveLength = 0;        // length of the move's displacement
};

/// An upright capsule moved by displacements with collide-and-slide: it stops at solid
/// colliders and slides along them, climbs ledges up to `stepOffset`, treats surfaces
/// steeper than `slopeLimit` degrees as walls, and keeps track of whether the last move
/// ended on the ground. It is also a solid collider of its object, so trigger volumes
/// report it and rays hit it. The capsule stays upright whatever the object's rotation;
/// `center` is in the object's local space.
class CapsuleController final : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;
    float slopeLimit = 45.0f;
    float stepOffset = 0.3f;
    float skinWidth = 0.01f;

    CapsuleController() : Collider(Kind::Controller) {}
    static void describe(Describe<CapsuleController>& d) {
        d.field("center", &CapsuleController::center)
            .field("radius", &CapsuleController::radius)
            .field("height", &CapsuleController::height)
            .field("slopeLimit", &CapsuleController::slopeLimit)
            .field("stepOffset", &CapsuleController::stepOffset)
            .field("skinWidth", &CapsuleController::skinWidth);
    }

    /// Moves by a world displacement, sliding along what it meets; sends onCapsuleHit to
    /// the object's components for each surface touched, after the object has moved.
    void move(const Vec3& displacement);
    /// Whether the last move ended touching something below.
    bool isGrounded() const { return grounded_; }
    /// Whether the last move hit something sideways.
    bool hitSides() const { return sides_; }
    /// Whether the last move hit something overhead.
    bool hitAbove() const { return above_; }
    /// Displacement actually made by the last move.
    const Vec3& lastMotion() const { return lastMotion_; }

    /// The capsule of a controller with this centre and these shapeParams() in the frame.
    static phys::Shape shapeIn(const WorldFrame& f, const Vec3& center, const Vec4& params);
    phys::Shape worldShape() const override { return shapeIn(worldFrame(), center, shapeParams()); }
    Vec4 shapeParams() const override { return {radius, height, 0, 0}; }

  private:
    friend class PhysicsWorld;
    bool grounded_ = false;
    bool sides_ = false;
    bool above_ = false;
    Vec3 lastMotion_{0, 0, 0};
};

} // namespace bf

#pragma once
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Makes its object a body of the physics world. A kinematic body is moved by its
/// transform (scripts, paths) and only takes part in trigger reports; a dynamic body is
/// moved by the physics step: gravity, drag and impulses change its velocity, and it is
/// pushed out of solid colliders, losing the velocity that points into them. The body's
/// shape is the set of colliders on its own object. Contacts give no spin: a dynamic
/// body turns only by its angular velocity, and not at all with frozen rotation.
class PhysicsBody : public Component {
  public:
    bool kinematic = true;
    float mass = 1.0f;
    bool useGravity = true;
    bool freezeRotation = false;
    float drag = 0.0f;             // per second; velocity shrinks by 1 / (1 + drag * dt) a step
    Vec3 velocity{0, 0, 0};        // units per second
    Vec3 angularVelocity{0, 0, 0}; // degrees per second about world axes

    static void describe(Describe<PhysicsBody>& d) {
        d.field("kinematic", &PhysicsBody::kinematic)
            .field("mass", &PhysicsBody::mass)
            .field("useGravity", &PhysicsBody::useGravity)
            .field("freezeRotation", &PhysicsBody::freezeRotation)
            .field("drag", &PhysicsBody::drag)
            .field("velocity", &PhysicsBody::velocity)
            .field("angularVelocity", &PhysicsBody::angularVelocity);
    }

    /// Adds an impulse (mass × velocity change) at the centre; ignored by kinematic bodies.
    void addImpulse(const Vec3& impulse);
    /// Whether the transform moves the body (true) or the physics step does (false).
    bool isKinematic() const { return kinematic; }
    void setKinematic(bool on) { kinematic = on; }

    void onEnable() override;
    void onDisable() override;
};

} // namespace bf

/*
 * Registers a body with PhysicsWorld while it is enabled and applies impulses to its velocity.
 */
#include "platform/physics/PhysicsBody.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace bf {

void PhysicsBody::addImpulse(const Vec3& impulse) {
    // Zero or negative mass would make the division meaningless.
    if (kinematic || mass <= 0.0f) return;
    velocity += impulse / mass;
}

void PhysicsBody::onEnable() {
    world().service<PhysicsWorld>().addBody(*this);
}

void PhysicsBody::onDisable() {
    if (PhysicsWorld* p = world().findService<PhysicsWorld>()) p->removeBody(*this);
}

BF_COMPONENT(PhysicsBody)

} // namespace bf

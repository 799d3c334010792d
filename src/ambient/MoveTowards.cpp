/*
 * Looks up the physics body once, then pushes it towards the main camera each frame. The push does
 * not grow with distance, because only the direction is used.
 */
#include "ambient/MoveTowards.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

namespace bf {

void MoveTowards::describe(Describe<MoveTowards>& d) {
    d.field("Rb", &MoveTowards::Rb)
        .field("forceDirection", &MoveTowards::forceDirection)
        .field("force", &MoveTowards::force);
}

void MoveTowards::onFirstFrame() {
    Rb = object().getComponent<PhysicsBody>();
}

void MoveTowards::onFrame() {
    Camera* cam = Camera::main();
    if (!Rb || !cam) return;
    forceDirection = cam->transform().position() - transform().position();
    // Closer than a millionth of a unit there is no usable direction, and normalising would divide
    // by almost zero.
    if (glm::dot(forceDirection, forceDirection) < 1e-12f) return;
    Rb->addImpulse(glm::normalize(forceDirection) * (force * Time::stepLength()));
}

BF_COMPONENT(MoveTowards)

} // namespace bf

/*
 * Passes moves to the PhysicsWorld service and builds the controller's upright world capsule.
 */
#include "platform/physics/CapsuleController.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace bf {

void CapsuleController::move(const Vec3& displacement) {
    // An inactive controller keeps the flags and motion of its last move.
    if (!isActiveAndEnabled()) return;
    world().service<PhysicsWorld>().moveController(*this, displacement);
}

phys::Shape CapsuleController::shapeIn(const WorldFrame& f, const Vec3& center,
                                       const Vec4& params) {
    // Radius 0.5 with scales 2 and 3 across becomes 1.5.
    float across = std::max(f.scale[0], f.scale[2]);
    return phys::Shape::capsule(f.point(center), kWorldUp, std::abs(params.x) * across,
                                std::abs(params.y) * f.scale[1]);
}

BF_COMPONENT(CapsuleController)

} // namespace bf

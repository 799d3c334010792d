#include "platform/physics/CapsuleController.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace bf {

void CapsuleController::move(const Vec3& displacement) {
    if (!isActiveAndEnabled()) return;
    world().service<PhysicsWorld>().moveController(*this, displacement);
}

phys::Shape CapsuleController::worldShape() const {
    WorldFrame f = worldFrame();
    float across = std::max(f.scale[0], f.scale[2]);
    return phys::Shape::capsule(f.point(center), kWorldUp, std::abs(radius) * across,
                                std::abs(height) * f.scale[1]);
}

BF_COMPONENT(CapsuleController)

} // namespace bf

#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

namespace bf {

phys::Shape CapsuleCollider::worldShape() const {
    WorldFrame f = worldFrame();
    int a = std::clamp(axis, 0, 2);
    float across = std::max(f.scale[(a + 1) % 3], f.scale[(a + 2) % 3]);
    return phys::Shape::capsule(f.point(center), f.axis[a], std::abs(radius) * across,
                                std::abs(height) * f.scale[a]);
}

BF_COMPONENT(CapsuleCollider)

} // namespace bf

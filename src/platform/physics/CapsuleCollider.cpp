/*
 * Builds a world capsule along one of the object's own axes.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

namespace bf {

phys::Shape CapsuleCollider::shapeIn(const WorldFrame& f, const Vec3& center, const Vec4& params) {
    const int a = std::clamp(static_cast<int>(params.z), 0, 2);
    // For axis 1 this takes the larger of scales 2 and 0, keeping the cross-section round.
    float across = std::max(f.scale[(a + 1) % 3], f.scale[(a + 2) % 3]);
    return phys::Shape::capsule(f.point(center), f.axis[a], std::abs(params.x) * across,
                                std::abs(params.y) * f.scale[a]);
}

BF_COMPONENT(CapsuleCollider)

} // namespace bf

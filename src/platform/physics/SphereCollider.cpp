/*
 * Places a sphere collider in the world: radius -0.5 under scales 1, 2 and 3 becomes 1.5.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace bf {

phys::Shape SphereCollider::shapeIn(const WorldFrame& f, const Vec3& center, const Vec4& params) {
    float s = std::max({f.scale[0], f.scale[1], f.scale[2]});
    return phys::Shape::sphere(f.point(center), std::abs(params.x) * s);
}

BF_COMPONENT(SphereCollider)

} // namespace bf

#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace bf {

phys::Shape SphereCollider::worldShape() const {
    WorldFrame f = worldFrame();
    float s = std::max({f.scale[0], f.scale[1], f.scale[2]});
    return phys::Shape::sphere(f.point(center), std::abs(radius) * s);
}

BF_COMPONENT(SphereCollider)

} // namespace bf

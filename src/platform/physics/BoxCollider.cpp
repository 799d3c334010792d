/*
 * Turns a local centre and full size into an oriented world box.
 */
#include "platform/physics/BoxCollider.h"

namespace bf {

phys::Shape BoxCollider::shapeIn(const WorldFrame& f, const Vec3& center, const Vec4& params) {
    // Size -2 at scale 3 gives half extent 3.
    Vec3 half = 0.5f * glm::abs(Vec3(params)) * Vec3(f.scale[0], f.scale[1], f.scale[2]);
    return phys::Shape::box(f.point(center), half, glm::mat3(f.axis[0], f.axis[1], f.axis[2]));
}

BF_COMPONENT(BoxCollider)

} // namespace bf

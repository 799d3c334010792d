#pragma once
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace bf {

/// A sphere around `center`; its radius grows with the object's largest scale.
class SphereCollider final : public Collider {
  public:
    float radius = 0.5f;

    SphereCollider() : Collider(Kind::Sphere) {}
    static void describe(Describe<SphereCollider>& d) {
        d.field("center", &SphereCollider::center)
            .field("radius", &SphereCollider::radius)
            .field("isTrigger", &SphereCollider::isTrigger);
    }
    /// The sphere of a collider with this centre and these shapeParams() in the frame.
    static phys::Shape shapeIn(const WorldFrame& f, const Vec3& center, const Vec4& params);
    phys::Shape worldShape() const override { return shapeIn(worldFrame(), center, shapeParams()); }
    Vec4 shapeParams() const override { return {radius, 0, 0, 0}; }
};

} // namespace bf

#pragma once
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace bf {

/// A sphere around `center`; its radius grows with the object's largest scale.
class SphereCollider : public Collider {
  public:
    float radius = 0.5f;

    static void describe(Describe<SphereCollider>& d) {
        d.field("center", &SphereCollider::center)
            .field("radius", &SphereCollider::radius)
            .field("isTrigger", &SphereCollider::isTrigger);
    }
    phys::Shape worldShape() const override;

  protected:
    Vec4 shapeParams() const override { return {radius, 0, 0, 0}; }
};

} // namespace bf

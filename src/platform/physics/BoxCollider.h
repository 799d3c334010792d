#pragma once
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace bf {

/// A box of `size` around `center`, turned and scaled with its object.
class BoxCollider : public Collider {
  public:
    Vec3 size{1, 1, 1};

    static void describe(Describe<BoxCollider>& d) {
        d.field("center", &BoxCollider::center)
            .field("size", &BoxCollider::size)
            .field("isTrigger", &BoxCollider::isTrigger);
    }
    phys::Shape worldShape() const override;

  protected:
    Vec4 shapeParams() const override { return {size, 0.0f}; }
};

} // namespace bf

#pragma once
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace bf {

/// A capsule around `center` along the object's local x, y or z axis (`axis` 0, 1, 2);
/// `height` is the full length, caps included.
class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;
    int axis = 1;

    static void describe(Describe<CapsuleCollider>& d) {
        d.field("center", &CapsuleCollider::center)
            .field("radius", &CapsuleCollider::radius)
            .field("height", &CapsuleCollider::height)
            .field("axis", &CapsuleCollider::axis)
            .field("isTrigger", &CapsuleCollider::isTrigger);
    }
    phys::Shape worldShape() const override;

  protected:
    Vec4 shapeParams() const override { return {radius, height, static_cast<float>(axis), 0}; }
};

} // namespace bf

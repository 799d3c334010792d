#pragma once
#include <algorithm>

#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace bf {

/// A capsule around `center` along the object's local x, y or z axis (`axis` 0, 1, 2);
/// `height` is the full length, caps included.
class CapsuleCollider final : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;
    int axis = 1;

    CapsuleCollider() : Collider(Kind::Capsule) {}
    static void describe(Describe<CapsuleCollider>& d) {
        d.field("center", &CapsuleCollider::center)
            .field("radius", &CapsuleCollider::radius)
            .field("height", &CapsuleCollider::height)
            .field("axis", &CapsuleCollider::axis)
            .field("isTrigger", &CapsuleCollider::isTrigger);
    }
    /// The capsule of a collider with this centre and these shapeParams() in the frame.
    static phys::Shape shapeIn(const WorldFrame& f, const Vec3& center, const Vec4& params);
    phys::Shape worldShape() const override { return shapeIn(worldFrame(), center, shapeParams()); }
    Vec4 shapeParams() const override {
        return {radius, height, static_cast<float>(std::clamp(axis, 0, 2)), 0};
    }
};

} // namespace bf

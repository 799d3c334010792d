#pragma once
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace bf {

/// A box of `size` around `center`, turned and scaled with its object.
class BoxCollider final : public Collider {
  public:
    Vec3 size{1, 1, 1};

    BoxCollider() : Collider(Kind::Box) {}
    static void describe(Describe<BoxCollider>& d) {
        d.field("center", &BoxCollider::center)
            .field("size", &BoxCollider::size)
            .field("isTrigger", &BoxCollider::isTrigger);
    }
    /// The box of a collider with this centre and these shapeParams() in the frame.
    static phys::Shape shapeIn(const WorldFrame& f, const Vec3& center, const Vec4& params);
    phys::Shape worldShape() const override { return shapeIn(worldFrame(), center, shapeParams()); }
    Vec4 shapeParams() const override { return {size, 0.0f}; }
};

} // namespace bf

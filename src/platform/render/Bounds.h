#pragma once
#include "platform/core/MathTypes.h"

namespace bf {

/// An axis-aligned box: centre and half sizes.
struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};

    /// Lowest corner.
    Vec3 min() const { return center - extents; }
    /// Highest corner.
    Vec3 max() const { return center + extents; }
    /// Full sizes along each axis.
    Vec3 size() const { return extents * 2.0f; }
    /// Whether the point lies inside or on the box.
    bool contains(const Vec3& p) const {
        Vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    /// The axis-aligned box around this box carried by an affine matrix.
    Bounds transformed(const Mat4& m) const {
        Vec3 c = Vec3(m * Vec4(center, 1.0f));
        Vec3 e{0, 0, 0};
        for (int axis = 0; axis < 3; ++axis)
            e += glm::abs(Vec3(m[axis])) * extents[axis];
        return {c, e};
    }
};

} // namespace bf

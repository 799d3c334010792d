#pragma once
#include "platform/core/MathTypes.h"

namespace bf {

/// A half-line: origin plus a unit direction.
struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
    /// The point at distance t along the ray.
    Vec3 point(float t) const { return origin + direction * t; }
};

} // namespace bf

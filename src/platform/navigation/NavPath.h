#pragma once
#include <vector>

#include "platform/core/MathTypes.h"

namespace bf {

/// A route on the ground: the corners to walk through, the destination last.
struct NavPath {
    std::vector<Vec3> corners;
    /// Length along the corners from `from`, on the ground plane.
    float lengthFrom(const Vec3& from, std::size_t firstCorner = 0) const;
};

/// The route from `from` to `to` round the current world's static colliders (see NavMap);
/// the straight line when there is no world.
NavPath findNavPath(const Vec3& from, const Vec3& to);
/// The same into an existing route, reusing its storage.
void findNavPath(const Vec3& from, const Vec3& to, NavPath& out);

} // namespace bf

#pragma once
#include <array>

#include "platform/core/MathTypes.h"
#include "platform/render/Bounds.h"

namespace bf {

/// A plane n·p + d = 0 with a unit normal pointing into the kept half-space.
struct Plane {
    Vec3 normal{0, 0, 1};
    float d = 0;
    /// Signed distance of a point, positive on the kept side.
    float distance(const Vec3& p) const { return glm::dot(normal, p) + d; }
    /// The plane through a point with this inward normal (need not be unit length).
    static Plane through(const Vec3& point, const Vec3& inwardNormal);
};

/// The volume a camera sees: six inward planes (near, far, left, right, bottom, top).
class Frustum {
  public:
    std::array<Plane, 6> planes{};
    /// A frustum that holds nothing (a camera that cannot see).
    bool empty = false;

    /// Whether the point lies inside or on the boundary.
    bool contains(const Vec3& p) const;
    /// Whether a box, given in local space with its local-to-world matrix, touches the
    /// volume. Conservative near the frustum's corners: it may say yes for a box that only
    /// comes close to a corner.
    bool intersects(const Bounds& local, const Mat4& localToWorld) const;
    /// Same for a box in world space.
    bool intersects(const Bounds& world) const { return intersects(world, Mat4(1.0f)); }
};

} // namespace bf

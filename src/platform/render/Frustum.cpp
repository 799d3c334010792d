#include "platform/render/Frustum.h"

namespace bf {

namespace {
// Float slack so that a box exactly touching a plane counts as inside.
constexpr float kTouch = 1e-5f;
} // namespace

Plane Plane::through(const Vec3& point, const Vec3& inwardNormal) {
    Vec3 n = glm::normalize(inwardNormal);
    return Plane{n, -glm::dot(n, point)};
}

bool Frustum::contains(const Vec3& p) const {
    if (empty) return false;
    for (const Plane& pl : planes) {
        if (pl.distance(p) < -kTouch) return false;
    }
    return true;
}

bool Frustum::intersects(const Bounds& local, const Mat4& m) const {
    if (empty) return false;
    // The box as an oriented box in world space: centre and three half axes. Its reach
    // towards a plane is the sum of the half axes projected on the plane's normal.
    Vec3 c = Vec3(m * Vec4(local.center, 1.0f));
    Vec3 axes[3] = {Vec3(m[0]) * local.extents.x, Vec3(m[1]) * local.extents.y,
                    Vec3(m[2]) * local.extents.z};
    for (const Plane& pl : planes) {
        float reach = 0;
        for (const Vec3& a : axes)
            reach += std::abs(glm::dot(pl.normal, a));
        if (pl.distance(c) + reach < -kTouch) return false;
    }
    return true;
}

} // namespace bf

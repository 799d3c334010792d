/*
 * Converts between Euler degrees and quaternions, builds look rotations and measures the angle
 * between two rotations. Both Euler functions rely on the order y·x·z and must change together.
 */
#include "platform/core/MathTypes.h"

#include <cmath>

namespace bf {

namespace {
float wrap360(float deg) {
    float w = std::fmod(deg, 360.0f);
    if (w < 0) w += 360.0f;
    // Catches sums that round up to the full turn: -0.00001 + 360 is 360.0f in float, and would
    // break the range's upper end.
    if (w >= 360.0f - 1e-4f) w = 0.0f;
    return w;
}
} // namespace

Quat eulerToQuat(const Vec3& d) {
    Quat qx = glm::angleAxis(glm::radians(d.x), Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(glm::radians(d.y), Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(glm::radians(d.z), Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 quatToEuler(const Quat& q) {
    // M = Ry·Rx·Rz; glm matrices are indexed [column][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sx = -m[2][1];
    sx = glm::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0;
    float z = 0;
    // Within about 0.26° of x = ±90° the y and z turns share one axis, so z stays 0 and y takes
    // the whole turn.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

Quat lookRotation(const Vec3& dir, const Vec3& up) {
    float len = glm::length(dir);
    if (len < 1e-7f) return Quat(1, 0, 0, 0);
    Vec3 f = dir / len;
    Vec3 r = glm::cross(up, f);
    // Here up is parallel to f and gives no right axis, so another axis not parallel to f replaces
    // it.
    if (glm::length(r) < 1e-6f) {
        r = glm::cross(std::abs(f.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1), f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float angleBetween(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence abs; the cap keeps rounding above 1 from making acos
    // return NaN.
    float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = glm::min(d, 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

} // namespace bf

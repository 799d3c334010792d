/*
 * Provides the rotation blending and aiming used to turn characters smoothly.
 */
#include "ambient/TurnToward.h"

#include <algorithm>

namespace bf {

Quat nlerpRotation(const Quat& a, const Quat& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // A quaternion and its negative are the same rotation; a negative dot product means the blend
    // would take the long way round.
    const Quat end = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(a * (1.0f - t) + end * t);
}

Quat facing(const Vec3& from, const Vec3& to, const Quat& current) {
    const Vec3 dir = to - from;
    // Coinciding points give no direction to look along.
    if (glm::dot(dir, dir) < 1e-12f) return current;
    return lookRotation(dir, kWorldUp);
}

} // namespace bf

#pragma once
#include "platform/core/MathTypes.h"

namespace bf {

/// Normalised linear interpolation of rotations from a towards b by t (clamped to 0..1),
/// along the shorter arc.
Quat nlerpRotation(const Quat& a, const Quat& b, float t);
/// The rotation that faces `to` from `from` (forward axis at it, world up as up); `current`
/// when the two points coincide.
Quat facing(const Vec3& from, const Vec3& to, const Quat& current);

} // namespace bf

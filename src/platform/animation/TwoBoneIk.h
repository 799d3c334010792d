#pragma once
#include "platform/core/MathTypes.h"

namespace bf {

class Transform;

/// Turns `upper` and `lower` so that `end` (a descendant of `lower`, itself a descendant of
/// `upper`) reaches `target`; out of reach, the limb is stretched straight towards it. The
/// limb bends on the side the middle joint already sits on, or towards `bendHint` (a world
/// direction) when it is straight. Bone lengths are kept.
void solveTwoBone(Transform& upper, Transform& lower, Transform& end, const Vec3& target,
                  const Vec3& bendHint);

} // namespace bf

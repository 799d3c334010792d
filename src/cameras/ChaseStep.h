#pragma once
// The follow step both chase cameras share: the heading and the height trail the target's
// with their damping rates, the horizontal position is recomputed from the target each step,
// and the camera looks at a point.
#include "platform/core/MathTypes.h"

namespace bf {

class Transform;

struct ChaseSettings {
    float distance = 10;
    float height = 5;
    float rotationDamping = 0;
    float heightDamping = 0;
    Vec3 lookAtOffset{0, 0, 0}; // added to the target's position for the look-at point
};

/// Interpolates from angle a to angle b (degrees) by t in 0..1, the short way round.
float lerpAngle(float a, float b, float t);
/// One follow step of `camera` behind `target` over `dt` seconds.
void chaseStep(Transform& camera, const Transform& target, const ChaseSettings& s, float dt);

} // namespace bf

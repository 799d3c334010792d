#pragma once

namespace bf {

/// The joint limit of the cranes and the robotic arm: wraps a value below −360 or above 360
/// by one turn (both tests strict), then clamps it to min..max. The cranes use it on
/// positions too.
inline float ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return angle < min ? min : (angle > max ? max : angle);
}

/// Per-frame step of the joints: a fixed factor, independent of frame time and time scale.
inline constexpr float kJointStep = 0.02f;

} // namespace bf

#pragma once
#include <algorithm>

#include "platform/core/Time.h"

namespace bf {

/// The joint limit of the cranes and the robotic arm: wraps a value below −360 or above 360
/// by one turn (both tests strict), then clamps it to min..max. The cranes use it on
/// positions too.
inline float ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return angle < min ? min : (angle > max ? max : angle);
}

/// The joints' step factor for one frame at kJointStepRate frames a second.
inline constexpr float kJointStep = 0.02f;
inline constexpr float kJointStepRate = 60;

/// This frame's step factor: kJointStep for every 1/60 s of real time the frame took, so a
/// held stick moves a joint as far in a second at 20 frames a second as at 60. Real time,
/// not scaled: the joints answer the stick while the game is paused. A stalled frame counts
/// as Time::kMaxStepsTime at most, so a hitch does not throw a joint across the hall.
inline float jointStep() {
    return kJointStep * (std::min(Time::realFrameTime(), Time::kMaxStepsTime) * kJointStepRate);
}

} // namespace bf

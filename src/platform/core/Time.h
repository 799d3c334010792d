#pragma once
#include <cstdint>

namespace bf {

/// Frame and game time of the current world. Frame time is the real frame time times the
/// time scale; inside a physics step it is the step length.
class Time {
  public:
    static constexpr float kStepLength = 0.02f;
    /// At most this much scaled time is stepped in one frame; the rest is dropped.
    static constexpr float kMaxStepsTime = 0.333f;

    static float frameTime();
    static float realFrameTime();
    /// Scaled seconds since the world began.
    static double gameTime();
    /// Real seconds since the world began.
    static double realTime();
    static float timeScale();
    /// Sets the global time scale (clamped to 0..100); 0 freezes scaled waits and steps.
    static void setTimeScale(float scale);
    static float stepLength() { return kStepLength; }
    /// Frames begun since the world began.
    static std::int64_t frameCount();
};

} // namespace bf

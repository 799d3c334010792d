#pragma once

namespace bf {

/// The one listener of the current world: a global volume over everything heard.
class AudioListener {
  public:
    /// Listener volume, 0..1 (1 at start).
    static float volume();
    /// Sets the listener volume, clamped to 0..1; takes effect on playing voices this frame.
    static void setVolume(float volume);
};

} // namespace bf

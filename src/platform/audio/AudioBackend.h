#pragma once
// Everything a sound back end must provide. The engine keeps the model (sources, clips,
// mixer, listener) and drives voices through this interface; the null back end keeps time
// for headless runs and tests, a device back end plays them.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/ClipData.h"

namespace bf {

/// One playing instance of a clip. Ids are never reused, so a stale id reads as stopped.
using VoiceId = std::uint32_t;
inline constexpr VoiceId kNoVoice = 0;

enum class VoiceState { Stopped, Playing, Paused };

/// What to start: the clip, its gain and loop flag, and who asked (for records and logs).
struct VoiceRequest {
    std::shared_ptr<const ClipData> clip;
    std::string clipName;
    std::string sourceName;
    float gain = 1;
    bool loop = false;
    bool oneShot = false;
    double time = 0;        // the world's real time when it was asked for
    std::int64_t frame = 0; // the world's frame count then
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    /// Starts a voice at the clip's beginning; kNoVoice when none could be started.
    virtual VoiceId start(const VoiceRequest& request) = 0;
    /// Ends a voice; unknown or ended ids are ignored.
    virtual void stop(VoiceId voice) = 0;
    /// Holds a playing voice where it is.
    virtual void pause(VoiceId voice) = 0;
    /// Continues a paused voice from where it was held.
    virtual void resume(VoiceId voice) = 0;
    /// Final linear gain (source volume, mixer group and listener already applied).
    virtual void setGain(VoiceId voice, float gain) = 0;
    /// Whether the voice starts over at its end.
    virtual void setLoop(VoiceId voice, bool loop) = 0;
    /// Playing, paused, or stopped (ended, stopped or never known).
    virtual VoiceState state(VoiceId voice) const = 0;
    /// Seconds into the clip; 0 for a stopped voice.
    virtual double position(VoiceId voice) const = 0;
    /// Called once a frame before anything else runs, with the frame's real length: time
    /// moves on and voices that reached their end stop.
    virtual void update(double realDt) = 0;
};

} // namespace bf

#pragma once
#include <map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace bf {

/// A back end without a device: voices keep their position in time and end when their clip
/// does, and every start is recorded, for headless runs and tests.
class NullAudioBackend final : public AudioBackend {
  public:
    /// One voice that was started.
    struct Record {
        VoiceId voice = kNoVoice;
        std::string clip;
        std::string source;
        double time = 0;
        std::int64_t frame = 0;
        float gain = 1;
        bool loop = false;
        bool oneShot = false;
    };

    VoiceId start(const VoiceRequest& request) override;
    void stop(VoiceId voice) override;
    void pause(VoiceId voice) override;
    void resume(VoiceId voice) override;
    void setGain(VoiceId voice, float gain) override;
    void setLoop(VoiceId voice, bool loop) override;
    VoiceState state(VoiceId voice) const override;
    double position(VoiceId voice) const override;
    void update(double realDt) override;

    /// Every voice started so far, in order.
    const std::vector<Record>& played() const { return played_; }
    /// Forgets the records (voices keep playing).
    void clearPlayed() { played_.clear(); }
    /// The gain a live voice was last given; 0 for a stopped one.
    float gain(VoiceId voice) const;
    /// Voices playing or paused.
    std::size_t liveVoices() const { return voices_.size(); }

  private:
    struct Voice {
        double length = 0;
        double position = 0;
        float gain = 1;
        bool loop = false;
        bool paused = false;
    };
    std::map<VoiceId, Voice> voices_;
    std::vector<Record> played_;
    VoiceId next_ = 1;
};

} // namespace bf

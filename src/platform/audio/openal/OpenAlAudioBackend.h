#pragma once
// Plays voices on the system's sound device through OpenAL. Each clip becomes one buffer of
// 16-bit samples, made when the clip is first played and kept while the back end lives;
// each voice is one source, taken from a pool and returned once it has stopped. Gains
// arrive final (source, mixer group and listener volume multiplied by the engine), so the
// device's own listener stays at full gain.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace bf {

class OpenAlAudioBackend final : public AudioBackend {
  public:
    /// Opens the default device (or the one named); null with the reason in `whyNot`.
    static std::unique_ptr<OpenAlAudioBackend> open(std::string& whyNot,
                                                    const std::string& device = "");
    ~OpenAlAudioBackend() override;

    VoiceId start(const VoiceRequest& request) override;
    void stop(VoiceId voice) override;
    void pause(VoiceId voice) override;
    void resume(VoiceId voice) override;
    void setGain(VoiceId voice, float gain) override;
    void setLoop(VoiceId voice, bool loop) override;
    VoiceState state(VoiceId voice) const override;
    double position(VoiceId voice) const override;
    void update(double realDt) override;

    /// Voices playing or paused.
    std::size_t liveVoices() const { return voices_.size(); }
    /// The device's name, as OpenAL reports it.
    const std::string& deviceName() const { return deviceName_; }

  private:
    // The device and context are kept untyped: OpenAL's headers name their types
    // differently from one version to the next.
    OpenAlAudioBackend(void* device, void* context);
    unsigned bufferFor(const std::shared_ptr<const ClipData>& clip);
    unsigned takeSource();
    void release(VoiceId voice);
    const unsigned* sourceOf(VoiceId voice) const;

    void* device_;
    void* context_;
    std::string deviceName_;
    // Buffers by clip; the clip is held so its address is not reused by another.
    std::map<const ClipData*, std::pair<std::shared_ptr<const ClipData>, unsigned>> buffers_;
    std::map<VoiceId, unsigned> voices_;
    std::vector<unsigned> idle_;
    VoiceId next_ = 1;
};

} // namespace bf

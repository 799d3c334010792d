#pragma once
// The audio service of a world: the back end, the clips and mixers loaded so far, the
// listener volume, and the sources that are active. Voices move on at the start of each
// frame by the frame's real length, so sound keeps its pace whatever the time scale, as a
// device does; after the late step every active source's voices get their current gain
// (source volume x mixer group x listener volume) and loop flag.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Service.h"

namespace bf {

class AudioSource;
class NullAudioBackend;

class AudioSystem final : public Service {
  public:
    AudioSystem();
    ~AudioSystem() override;

    int order() const override { return -100; }
    void beginFrame() override;
    void afterLateStep() override;

    /// The back end that plays voices (the null one unless another was installed).
    AudioBackend& backend() { return *backend_; }
    const AudioBackend& backend() const { return *backend_; }
    /// Replaces the back end; every playing source is stopped first.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    /// The null back end when it is the one in use, else null.
    NullAudioBackend* nullBackend() const { return null_; }

    /// Global volume of everything heard, 0..1.
    float listenerVolume() const { return listenerVolume_; }
    /// Sets the listener volume, clamped to 0..1; a value that is not a number is ignored.
    void setListenerVolume(float volume);

    /// A clip from content/sounds: NAME.wav or NAME.clip.json (a synthesised one). Loaded
    /// once; null when it cannot be (the reason in `error`, or one engine error line the
    /// first time when `error` is null).
    std::shared_ptr<const ClipData> clip(const std::string& name, std::string* error = nullptr);
    /// Whether the clip can be loaded, without making a synthesised clip's samples yet.
    bool checkClip(const std::string& name, std::string& error);
    /// A mixer from content/audio/NAME.mixer.json, loaded once; null as for clip().
    MixerState* mixer(const std::string& name, std::string* error = nullptr);
    /// Linear gain of a "MIXER/GROUP" group now: 1 when empty, 0 (with one engine error) when
    /// the mixer or group is unknown. The name is resolved once, so a frame's calls neither
    /// split strings nor allocate.
    float groupGain(const std::string& group);
    /// Adds a clip made in code under a name (tests, generated sounds).
    void addClip(const std::string& name, ClipData data);

    /// Writes an engine error line, once per distinct text.
    void reportOnce(const std::string& line);

    /// Engine use: a source registers while it is active and enabled.
    void addSource(AudioSource& source);
    /// Engine use: a source leaves when disabled or destroyed.
    void removeSource(AudioSource& source);

  private:
    template <class T> struct Entry {
        std::shared_ptr<T> value; // null when loading failed
        std::string error;
        bool reported = false; // the failure has been written to the log once
    };
    template <class T> static bool give(Entry<T>& e, std::string* error);
    struct ClipEntry : Entry<const ClipData> {
        bool unrendered = false; // checked, samples not made yet
    };
    ClipEntry& clipEntry(const std::string& name, bool render);

    std::unique_ptr<AudioBackend> backend_;
    NullAudioBackend* null_ = nullptr;
    float listenerVolume_ = 1;
    std::int64_t lastUpdatedFrame_ = 0;
    struct ResolvedGroup {
        const MixerState* mixer = nullptr; // null when the name does not resolve
        int index = -1;
    };
    std::map<std::string, ClipEntry, std::less<>> clips_;
    std::map<std::string, ResolvedGroup, std::less<>> groups_;
    std::map<std::string, Entry<MixerState>, std::less<>> mixers_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioSource*> walk_; // afterLateStep's copy of sources_, kept between frames
    std::set<std::string, std::less<>> reported_;
};

/// The current world's audio service.
AudioSystem& audio();

/// Whether an asset name is a safe relative name: letters, digits, blanks, '_', '-', '.',
/// and '/' between non-empty parts that are not "." or "..".
bool isPlainAssetName(std::string_view name);

} // namespace bf

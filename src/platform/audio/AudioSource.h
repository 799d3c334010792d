#pragma once
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Plays clips from its object. One main voice (play: from the start, replacing the one
/// before) and any number of one-shots that overlap it and each other. Only an active and
/// enabled source plays; disabling it or deactivating its object stops everything.
class AudioSource : public Component {
  public:
    AudioClip clip;
    float volume = 1;          // 0..1
    bool loop = false;         // the main voice starts over at its end
    bool playOnCreate = false; // plays from the start each time the source becomes active
    AudioGroup group;          // mixer group ("MIXER/GROUP"); empty: straight to the listener

    static void describe(Describe<AudioSource>& d);

    /// Plays `clip` from its start on the main voice; a voice already playing restarts.
    void play();
    /// Plays a clip once on a voice of its own, at volume x volumeScale, overlapping the rest.
    void playOneShot(const AudioClip& oneShot, float volumeScale = 1);
    /// Stops the main voice and every one-shot.
    void stop();
    /// Holds every playing voice where it is.
    void pause();
    /// Continues the voices held by pause().
    void resume();
    /// Whether any voice of this source is sounding (held ones do not count).
    bool isPlaying() const;
    /// Names of the clips sounding now: the main voice's first, then the one-shots', in the
    /// order they started (a clip played twice at once is named twice).
    std::vector<std::string> playingClips() const;
    /// Whether any voice of this source is held by pause().
    bool isPaused() const;
    /// Seconds into the main voice's clip; 0 when it is stopped.
    double time() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// Engine use, once a frame: drops ended one-shots and gives the voices their current
    /// gain and loop flag.
    void syncVoices();

  private:
    struct Voice {
        VoiceId id = kNoVoice;
        std::string clip;
        float scale = 1; // one-shot volume scale
        float sentGain = -1;
        bool sentLoop = false;
    };
    VoiceId startVoice(const AudioClip& c, float gain, bool loopIt, bool oneShot);
    float gainFor(float scale) const;
    void playOneShotNamed(const std::string& clipName);

    Voice main_;
    std::vector<Voice> shots_;
};

} // namespace bf

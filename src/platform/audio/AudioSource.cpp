/*
 * Turns an object's sound settings into voices on the world's audio back end and keeps those
 * voices up to date. play() and playOneShot() work out a gain, have startVoice() ask the back end
 * for a voice, and store the id together with the gain and loop flag that were sent. syncVoices()
 * later compares these remembered values with the current ones and sends just the differences, so
 * a changed volume, group or listener volume reaches a running voice there. Enabling registers the
 * source with the audio service; disabling stops its voices and takes it off the list.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace bf {

BF_COMPONENT(AudioSource)

void AudioSource::describe(Describe<AudioSource>& d) {
    d.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnCreate", &AudioSource::playOnCreate)
        .field("group", &AudioSource::group)
        .op("Play", &AudioSource::play)
        .op("PlayOneShot", &AudioSource::playOneShotNamed)
        .op("Stop", &AudioSource::stop)
        .op("Pause", &AudioSource::pause)
        .op("Resume", &AudioSource::resume);
}

float AudioSource::gainFor(float scale) const {
    // std::clamp passes NaN through, so NaN is turned into silence first. With volume 0.5, scale
    // 0.5, a group gain of 0.5 and a listener volume of 1 the result is 0.125.
    const float v = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    return v * std::max(scale, 0.0f) * group.gain() * audio().listenerVolume();
}

VoiceId AudioSource::startVoice(const AudioClip& c, float gain, bool loopIt, bool oneShot) {
    if (!isActiveAndEnabled()) {
        engineInfo("audio source on \"" + object().name() + "\" is not active; nothing played");
        return kNoVoice;
    }
    auto data = c.data();
    if (!data) return kNoVoice;
    VoiceRequest r;
    r.clip = std::move(data);
    r.clipName = c.name;
    r.sourceName = object().name();
    r.gain = gain;
    r.loop = loopIt;
    r.oneShot = oneShot;
    r.time = Time::realTime();
    r.frame = Time::frameCount();
    return audio().backend().start(r);
}

void AudioSource::play() {
    AudioBackend& b = audio().backend();
    if (main_.id != kNoVoice) b.stop(main_.id);
    const float gain = gainFor(1);
    // The gain and loop flag just sent are kept, so the next syncVoices() stays quiet unless
    // something changed. When no voice could be started the id is kNoVoice, which the other
    // methods test before they send commands.
    main_ = Voice{startVoice(clip, gain, loop, false), clip.name, 1, gain, loop};
}

void AudioSource::playOneShot(const AudioClip& oneShot, float volumeScale) {
    const float gain = gainFor(volumeScale);
    const VoiceId id = startVoice(oneShot, gain, false, true);
    // A one-shot that did not start is not stored, so shots_ holds real voice ids only.
    // volumeScale is kept because syncVoices() needs it to work out the gain anew.
    if (id != kNoVoice) shots_.push_back(Voice{id, oneShot.name, volumeScale, gain, false});
}

void AudioSource::playOneShotNamed(const std::string& clipName) {
    playOneShot(AudioClip(clipName));
}

void AudioSource::stop() {
    // findService() can give null, unlike the reference from audio(); without an audio service
    // there are no voices to stop.
    AudioSystem* sys = world().findService<AudioSystem>();
    if (!sys) return;
    if (main_.id != kNoVoice) sys->backend().stop(main_.id);
    for (const Voice& v : shots_)
        sys->backend().stop(v.id);
    main_ = Voice{};
    shots_.clear();
}

void AudioSource::pause() {
    AudioBackend& b = audio().backend();
    if (main_.id != kNoVoice) b.pause(main_.id);
    for (const Voice& v : shots_)
        b.pause(v.id);
}

void AudioSource::resume() {
    AudioBackend& b = audio().backend();
    if (main_.id != kNoVoice) b.resume(main_.id);
    for (const Voice& v : shots_)
        b.resume(v.id);
}

bool AudioSource::isPlaying() const {
    const AudioSystem* sys = world().findService<AudioSystem>();
    if (!sys) return false;
    const AudioBackend& b = sys->backend();
    if (b.state(main_.id) == VoiceState::Playing) return true;
    return std::any_of(shots_.begin(), shots_.end(),
                       [&](const Voice& v) { return b.state(v.id) == VoiceState::Playing; });
}

std::vector<std::string> AudioSource::playingClips() const {
    std::vector<std::string> names;
    const AudioSystem* sys = world().findService<AudioSystem>();
    if (!sys) return names;
    const AudioBackend& b = sys->backend();
    if (b.state(main_.id) == VoiceState::Playing) names.push_back(main_.clip);
    for (const Voice& v : shots_) {
        if (b.state(v.id) == VoiceState::Playing) names.push_back(v.clip);
    }
    return names;
}

bool AudioSource::isPaused() const {
    const AudioSystem* sys = world().findService<AudioSystem>();
    if (!sys) return false;
    const AudioBackend& b = sys->backend();
    if (b.state(main_.id) == VoiceState::Paused) return true;
    return std::any_of(shots_.begin(), shots_.end(),
                       [&](const Voice& v) { return b.state(v.id) == VoiceState::Paused; });
}

double AudioSource::time() const {
    const AudioSystem* sys = world().findService<AudioSystem>();
    return sys ? sys->backend().position(main_.id) : 0.0;
}

void AudioSource::onEnable() {
    audio().addSource(*this);
    if (playOnCreate) play();
}

void AudioSource::onDisable() {
    // Stopping clears the held ids, so a source that is enabled again starts with no voices of its
    // earlier run.
    stop();
    if (AudioSystem* sys = world().findService<AudioSystem>()) sys->removeSource(*this);
}

void AudioSource::onDestroy() {
    // Does nothing if onDisable() has already removed the source; the service must not keep a
    // pointer to a destroyed one.
    if (AudioSystem* sys = world().findService<AudioSystem>()) sys->removeSource(*this);
}

void AudioSource::syncVoices() {
    AudioBackend& b = audio().backend();
    // Ended voices go first, so that no gain or loop flag is sent to them below. Paused voices are
    // not Stopped and stay.
    std::erase_if(shots_, [&](const Voice& v) { return b.state(v.id) == VoiceState::Stopped; });
    if (b.state(main_.id) == VoiceState::Stopped) main_ = Voice{};
    auto sync = [&](Voice& v, bool loopIt) {
        const float gain = gainFor(v.scale);
        if (gain != v.sentGain) {
            b.setGain(v.id, gain);
            v.sentGain = gain;
        }
        if (loopIt != v.sentLoop) {
            b.setLoop(v.id, loopIt);
            v.sentLoop = loopIt;
        }
    };
    if (main_.id != kNoVoice) sync(main_, loop);
    // One-shots were started without looping and pass false here, so the source's loop flag does
    // not reach them.
    for (Voice& v : shots_)
        sync(v, false);
}

} // namespace bf

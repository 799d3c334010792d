/*
 * Simulates playback on a clock that the caller drives: start puts a voice in a map, and update
 * moves the unpaused ones forward and drops those that reach their end. An id missing from the map
 * means stopped, so the setters ignore it and the getters answer Stopped or zero.
 */
#include "platform/audio/NullAudioBackend.h"

#include <cmath>

namespace bf {

namespace {
// Frame lengths arrive as floats and are summed; a clip must not outlive its end by a
// rounding error (a microsecond is far below what anyone hears).
constexpr double kEndSlack = 1e-6;
} // namespace

// Ids count up and are not reused, so an old id cannot reach a newer voice. The record keeps the
// gain and loop flag as requested; later setter calls change only the voice.
VoiceId NullAudioBackend::start(const VoiceRequest& request) {
    if (!request.clip) return kNoVoice;
    const VoiceId id = next_++;
    voices_[id] = Voice{request.clip->length(), 0.0, request.gain, request.loop, false};
    played_.push_back(Record{id, request.clipName, request.sourceName, request.time, request.frame,
                             request.gain, request.loop, request.oneShot});
    return id;
}

void NullAudioBackend::stop(VoiceId voice) {
    voices_.erase(voice);
}

void NullAudioBackend::pause(VoiceId voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = true;
}

void NullAudioBackend::resume(VoiceId voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = false;
}

void NullAudioBackend::setGain(VoiceId voice, float gain) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.gain = gain;
}

void NullAudioBackend::setLoop(VoiceId voice, bool loop) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.loop = loop;
}

VoiceState NullAudioBackend::state(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return VoiceState::Stopped;
    return it->second.paused ? VoiceState::Paused : VoiceState::Playing;
}

double NullAudioBackend::position(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0 : it->second.position;
}

float NullAudioBackend::gain(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : it->second.gain;
}

void NullAudioBackend::update(double realDt) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (!v.paused) v.position += realDt;
        const bool ended = v.position + kEndSlack >= v.length;
        // The overshoot carries into the next round: length 0.5 and position 0.6 continue at 0.1.
        // A looping voice of zero length fails the length check and is erased, which also keeps a
        // zero divisor from fmod.
        if (ended && v.loop && v.length > 0) {
            v.position = std::fmod(v.position, v.length);
            // Position 0.4999995 of 0.5 counts as ended through the slack, yet fmod leaves it
            // unchanged, so it is wrapped by hand.
            if (v.position + kEndSlack >= v.length) v.position = 0;
        } else if (ended) {
            it = voices_.erase(it);
            continue;
        }
        ++it;
    }
}

} // namespace bf

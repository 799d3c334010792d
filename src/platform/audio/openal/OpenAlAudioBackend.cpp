/*
 * Plays clips through OpenAL by pairing a cached buffer per clip with a pooled source per voice.
 * open acquires the device and context, and the object then owns both until its destructor. start
 * gets a buffer and a source, and records the source under a new id, which the other calls look
 * up; an unknown id is ignored or reads as stopped. Sources return to the pool through stop or
 * update, so update must be called regularly or voices that have played out keep counting towards
 * the limit.
 */
#include "platform/audio/openal/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#define BF_HAVE_FDS 1
#endif

namespace bf {

namespace {
// More voices than this at once are refused rather than letting the device run out.
constexpr std::size_t kMaxVoices = 64;

// Scaling by 32767 keeps both ends in range: 1 gives 32767, -1 gives -32767 and 0.5 rounds to
// 16384. NaN and infinities become silence, because lround has no usable result for them.
std::vector<std::int16_t> toPcm16(const std::vector<float>& samples) {
    std::vector<std::int16_t> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        out[i] = static_cast<std::int16_t>(std::lround(s * 32767.0f));
    }
    return out;
}
/// Keeps the sound libraries' own complaints off stderr while a device is looked for: on a
/// machine without sound they write a dozen lines, and the caller says it in one.
class QuietStderr {
  public:
    // Descriptor 2 is duplicated before it is pointed at /dev/null, so that the destructor can
    // restore it. If either descriptor is unavailable, stderr stays as it is. The redirection
    // affects the whole process, so the object's scope should stay short.
    QuietStderr() {
#ifdef BF_HAVE_FDS
        saved_ = ::dup(2);
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && devNull >= 0) ::dup2(devNull, 2);
        if (devNull >= 0) ::close(devNull);
#endif
    }
    ~QuietStderr() {
#ifdef BF_HAVE_FDS
        if (saved_ >= 0) {
            ::dup2(saved_, 2);
            ::close(saved_);
        }
#endif
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};
} // namespace

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::open(std::string& whyNot,
                                                             const std::string& device) {
    ALCdevice* dev = nullptr;
    {
        // The inner block ends the redirection as soon as the device call returns, on success and
        // failure alike.
        QuietStderr quiet;
        dev = alcOpenDevice(device.empty() ? nullptr : device.c_str());
    }
    if (!dev) {
        whyNot = "no audio device could be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(dev, nullptr);
    // Nothing owns the device or context yet, so this path releases them by hand, context before
    // device.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(dev);
        whyNot = "the audio device gave no context";
        return nullptr;
    }
    return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(dev, context));
}

OpenAlAudioBackend::OpenAlAudioBackend(void* device, void* context)
    : device_(device), context_(context) {
    const ALCchar* name = alcGetString(static_cast<ALCdevice*>(device_), ALC_DEVICE_SPECIFIER);
    deviceName_ = name ? name : "";
    alListenerf(AL_GAIN, 1.0f);
}

// The order matters. The context must be current for the al calls, and sources let go of their
// buffers first because OpenAL refuses to delete a buffer still attached to a source. The context
// is then made non-current before it is destroyed, and the device is closed last.
OpenAlAudioBackend::~OpenAlAudioBackend() {
    auto* context = static_cast<ALCcontext*>(context_);
    alcMakeContextCurrent(context);
    for (auto& [voice, source] : voices_) {
        alSourceStop(source);
        idle_.push_back(source);
    }
    voices_.clear();
    for (unsigned source : idle_) {
        ALuint s = source;
        alSourcei(s, AL_BUFFER, 0);
        alDeleteSources(1, &s);
    }
    for (auto& [clip, entry] : buffers_) {
        ALuint b = entry.second;
        alDeleteBuffers(1, &b);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

// Returns the clip's cached buffer or uploads one; 0 means failure. Failures are not cached, so a
// later start tries again. Samples are copied on the first upload, so later changes to the clip
// would not be heard.
unsigned OpenAlAudioBackend::bufferFor(const std::shared_ptr<const ClipData>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) return it->second.second;
    const ALenum format = clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The format above falls back to mono for any count other than 2, so other layouts must be
    // refused here before the upload.
    if ((clip->channels != 1 && clip->channels != 2) || clip->sampleRate <= 0 ||
        clip->frames() == 0)
        return 0;
    const std::vector<std::int16_t> pcm = toPcm16(clip->samples);
    ALuint buffer = 0;
    // Clears any older error, so that the check below reports only on the two calls that follow.
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, format, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_.emplace(clip.get(), std::make_pair(clip, buffer));
    return buffer;
}

// Idle sources are reused first. A new one is made only when none is idle and fewer than 64 voices
// are held, so the total number of sources also stays within 64. Returns 0 when refused.
unsigned OpenAlAudioBackend::takeSource() {
    if (!idle_.empty()) {
        const unsigned s = idle_.back();
        idle_.pop_back();
        return s;
    }
    if (voices_.size() >= kMaxVoices) return 0;
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    return alGetError() == AL_NO_ERROR ? source : 0;
}

VoiceId OpenAlAudioBackend::start(const VoiceRequest& request) {
    if (!request.clip) return kNoVoice;
    const unsigned buffer = bufferFor(request.clip);
    if (!buffer) return kNoVoice;
    const unsigned source = takeSource();
    if (!source) return kNoVoice;
    // A pooled source still carries the gain and loop flag of its last voice, so every property is
    // set again before playing.
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    // A position of zero relative to the listener puts the source on the listener itself, so
    // distance does not weaken it.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    // OpenAL rejects a negative gain and would keep the previous one, so it is raised to 0.
    alSourcef(source, AL_GAIN, std::max(0.0f, request.gain));
    alSourcei(source, AL_LOOPING, request.loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
    const VoiceId id = next_++;
    voices_.emplace(id, source);
    return id;
}

const unsigned* OpenAlAudioBackend::sourceOf(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

void OpenAlAudioBackend::release(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    alSourceStop(it->second);
    // Detaching the buffer leaves the pooled source without a hold on any clip's data.
    alSourcei(it->second, AL_BUFFER, 0);
    idle_.push_back(it->second);
    voices_.erase(it);
}

void OpenAlAudioBackend::stop(VoiceId voice) {
    release(voice);
}

void OpenAlAudioBackend::pause(VoiceId voice) {
    if (const unsigned* s = sourceOf(voice)) alSourcePause(*s);
}

void OpenAlAudioBackend::resume(VoiceId voice) {
    const unsigned* s = sourceOf(voice);
    // Only a paused source may be played here: alSourcePlay on a playing source starts it again
    // from the beginning, and on a finished one replays it.
    if (s && state(voice) == VoiceState::Paused) alSourcePlay(*s);
}

void OpenAlAudioBackend::setGain(VoiceId voice, float gain) {
    if (const unsigned* s = sourceOf(voice)) alSourcef(*s, AL_GAIN, std::max(0.0f, gain));
}

void OpenAlAudioBackend::setLoop(VoiceId voice, bool loop) {
    if (const unsigned* s = sourceOf(voice)) alSourcei(*s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

// A voice that has played out reports Stopped at once, although it stays in voices_ until the next
// update.
VoiceState OpenAlAudioBackend::state(VoiceId voice) const {
    const unsigned* s = sourceOf(voice);
    if (!s) return VoiceState::Stopped;
    ALint st = AL_STOPPED;
    alGetSourcei(*s, AL_SOURCE_STATE, &st);
    if (st == AL_PAUSED) return VoiceState::Paused;
    // A voice asked to play counts as playing until the device has played it out.
    if (st == AL_PLAYING || st == AL_INITIAL) return VoiceState::Playing;
    return VoiceState::Stopped;
}

double OpenAlAudioBackend::position(VoiceId voice) const {
    const unsigned* s = sourceOf(voice);
    if (!s) return 0;
    ALfloat seconds = 0;
    alGetSourcef(*s, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenAlAudioBackend::update(double) {
    // The device keeps its own time; voices it has played out go back to the pool.
    std::vector<VoiceId> ended;
    // Ids are collected first because release erases from voices_, which would invalidate the
    // iterator of this loop.
    for (const auto& [voice, source] : voices_) {
        if (state(voice) == VoiceState::Stopped) ended.push_back(voice);
    }
    for (VoiceId v : ended)
        release(v);
}

} // namespace bf

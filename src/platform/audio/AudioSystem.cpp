/*
 * Loads clips and mixers on demand, remembers the outcome, and drives the back end and the active
 * sources frame by frame. A clip request goes from clipEntry() to loadClipFile(), which uses two
 * caches shared by the whole process, one for checked files and one for synthesised samples, while
 * each service keeps its own map of entries by name. Failures are stored like successes, so a bad
 * asset is not read again on every request, and give() decides whether the reason goes to the
 * caller or to the log. In a frame, beginFrame() moves the voices on and afterLateStep() then lets
 * the sources send their changed gains.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/WavReader.h"
#include "platform/core/AssetFileCache.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"

namespace bf {

namespace {

constexpr std::size_t kMaxDescriptionBytes = std::size_t{1024} * 1024;
constexpr std::size_t kMaxNameLength = 200;

enum class ReadResult { Ok, Missing, TooLarge, Failed };

// Reads a whole file into `out`. The size is found by seeking to the end and is compared with the
// limit before any memory is reserved, so an oversized file costs nothing.
ReadResult readFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened counts as Missing, whatever the reason.
    if (!in) return ReadResult::Missing;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg() gives -1 when the seek or the query failed; this must be caught before the cast to
    // an unsigned size.
    if (size < 0) return ReadResult::Failed;
    if (static_cast<std::size_t>(size) > limit) return ReadResult::TooLarge;
    in.seekg(0, std::ios::beg);
    out.resize(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) return ReadResult::Failed;
    return ReadResult::Ok;
}

// Synthesised clips made in this process, by name and description: a clip's samples follow
// from its description alone, and making them is most of what loading a scene with a
// playing clip costs. Bounded, so that a stream of distinct descriptions cannot grow it.
class RenderedClips {
  public:
    std::shared_ptr<const ClipData> find(const std::string& key) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = clips_.find(key);
        return it == clips_.end() ? nullptr : it->second;
    }
    void keep(std::string key, std::shared_ptr<const ClipData> clip) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Once the budget would be exceeded the clip is simply not kept, and nothing older is
        // dropped for it; the caller still has its own pointer. Mono clips of 30 s at 48000 Hz
        // have 1440000 samples each, so five fit into the 8388608 and a sixth does not.
        if (samples_ + clip->samples.size() > kMaxSamples) return;
        samples_ += clip->samples.size();
        clips_.emplace(std::move(key), std::move(clip));
    }

  private:
    static constexpr std::size_t kMaxSamples = std::size_t{8} * 1024 * 1024; // 32 MB
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const ClipData>> clips_;
    std::size_t samples_ = 0;
};

RenderedClips& renderedClips() {
    // A local static is built on first use, and the language makes that step safe when several
    // threads arrive at once.
    static RenderedClips clips;
    return clips;
}

// A clip file as read and checked: its bytes, and for a wave file its samples. Shared by
// every world, so a scene's clips are read once per process until a file changes.
struct ClipFile {
    std::vector<std::uint8_t> bytes;
    std::shared_ptr<const ClipData> wav;
};

AssetFileCache<ClipFile>& clipFiles() {
    static AssetFileCache<ClipFile> files;
    return files;
}

// Reads a clip; a synthesised one is only checked unless `render`, since making its samples
// is most of a scene load's cost and many clips are never played. `out` stays null then.
bool loadClipFile(const std::string& dir, const std::string& name,
                  std::shared_ptr<const ClipData>& out, std::string& error, bool render) {
    const std::string wav = dir + "/" + name + ".wav";
    const std::string desc = dir + "/" + name + ".clip.json";
    FileStamp wavStamp, descStamp;
    const bool haveWav = readFileStamp(wav, wavStamp);
    const bool haveDesc = readFileStamp(desc, descStamp);
    // Two files for one name are refused rather than ranked, so which sound plays never depends on
    // a hidden preference.
    if (haveWav && haveDesc) {
        error = "both " + wav + " and " + desc + " exist";
        return false;
    }
    if (!haveWav && !haveDesc) {
        error = "no " + name + ".wav or " + name + ".clip.json in " + dir;
        return false;
    }
    const std::string& path = haveWav ? wav : desc;
    // The loader reads and checks the file; on failure it returns null with the reason in `why`.
    // The stamp taken above goes along so that a changed file can be told from the one already
    // held.
    auto file = clipFiles().get(
        path, haveWav ? wavStamp : descStamp,
        [&](std::string& why) -> std::shared_ptr<const ClipFile> {
            auto f = std::make_shared<ClipFile>();
            switch (readFile(path, haveWav ? kMaxWavBytes : kMaxDescriptionBytes, f->bytes)) {
            case ReadResult::Ok:
                break;
            case ReadResult::TooLarge:
                why = path + ": file is too large";
                return nullptr;
            default:
                why = path + ": cannot be read";
                return nullptr;
            }
            auto clip = std::make_shared<ClipData>();
            clip->name = name;
            const std::string_view text(reinterpret_cast<const char*>(f->bytes.data()),
                                        f->bytes.size());
            std::string bad;
            // A wave file is decoded here at once, while a description is only validated (last
            // argument false) and its bytes are kept for making the samples later.
            if (haveWav ? !readWav(f->bytes, *clip, bad)
                        : !synthesizeClip(text, *clip, bad, false)) {
                why = path + ": " + bad;
                return nullptr;
            }
            if (haveWav) f->wav = std::move(clip);
            return f;
        },
        error);
    if (!file) return false;
    if (haveWav) {
        out = file->wav;
        return true;
    }
    if (!render) return true;
    const std::string_view text(reinterpret_cast<const char*>(file->bytes.data()),
                                file->bytes.size());
    std::string key;
    // The zero byte keeps name and text apart: without it "a" with text "bc" and "ab" with text
    // "c" would share one key. Having the text in the key means an edited description does not
    // find the old samples.
    key.append(name).append(1, '\0').append(text);
    if ((out = renderedClips().find(key))) return true;
    auto clip = std::make_shared<ClipData>();
    clip->name = name;
    std::string why;
    if (!synthesizeClip(text, *clip, why, true)) {
        error = path + ": " + why;
        return false;
    }
    // `out` takes its share before the pointer is moved into the cache, so the caller has the clip
    // even if keep() turns it down.
    out = clip;
    renderedClips().keep(std::move(key), std::move(clip));
    return true;
}
} // namespace

bool isPlainAssetName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    std::size_t start = 0;
    // The comparison includes name.size() so that a trailing slash is seen: for "a/" the second
    // pass starts at 2, finds an empty part and refuses the name. For "ui/click" the parts are
    // "ui" and "click", after which start is 9 and the loop ends.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            (c >= '0' && c <= '9') || c == ' ' || c == '_' || c == '-' || c == '.';
            if (!ok) return false;
        }
        start = end + 1;
    }
    return true;
}

// Starting from the current frame number means that the back end gets its first update in the next
// frame, not in the one that made the service.
AudioSystem::AudioSystem() : lastUpdatedFrame_(Time::frameCount()) {
    auto null = std::make_unique<NullAudioBackend>();
    null_ = null.get();
    backend_ = std::move(null);
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Voice ids belong to one back end; held ids must not name the new one's voices.
    const std::vector<AudioSource*> sources = sources_;
    // This has to happen while the old back end is still installed, because stop() sends its
    // commands through backend().
    for (AudioSource* s : sources)
        s->stop();
    if (!backend) backend = std::make_unique<NullAudioBackend>();
    // null_ is a plain second pointer to the object backend_ owns, so both must change together.
    // The cast gives null for any other kind of back end.
    null_ = dynamic_cast<NullAudioBackend*>(backend.get());
    backend_ = std::move(backend);
}

void AudioSystem::setListenerVolume(float volume) {
    // std::clamp would let NaN through, and from here it would spread into the gain of every
    // source.
    if (std::isnan(volume)) return;
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSystem::beginFrame() {
    // A service made during another's beginFrame may be called twice in that frame.
    const std::int64_t frame = Time::frameCount();
    if (frame == lastUpdatedFrame_) return;
    lastUpdatedFrame_ = frame;
    backend_->update(Time::realFrameTime());
}

void AudioSystem::afterLateStep() {
    walk_.assign(sources_.begin(), sources_.end()); // a source may leave while it syncs
    for (AudioSource* s : walk_)
        s->syncVoices();
}

void AudioSystem::reportOnce(const std::string& line) {
    if (reported_.insert(line).second) engineError(line);
}

void AudioSystem::addSource(AudioSource& source) {
    // Adding a source twice has no effect, so it is synced once per frame and one removal is
    // enough.
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end())
        sources_.push_back(&source);
}

void AudioSystem::removeSource(AudioSource& source) {
    std::erase(sources_, &source);
}

// Hands out the outcome of a load. A caller that passes `error` gets the reason each time and
// nothing is logged; that does not set `reported`, so a later caller without `error` still causes
// the one log line.
template <class T> bool AudioSystem::give(Entry<T>& e, std::string* error) {
    if (e.value) return true;
    if (error) {
        *error = e.error;
    } else if (!e.reported) {
        e.reported = true;
        engineError(e.error);
    }
    return false;
}

// Finds or makes the entry for a clip. An entry is either loaded (value set), checked only
// (unrendered, with neither value nor error) or failed (error set). A checked one is loaded again
// when samples are wanted; the other two are returned as they are. The reference stays good while
// other clips are added, since std::map does not move its elements.
AudioSystem::ClipEntry& AudioSystem::clipEntry(const std::string& name, bool render) {
    auto it = clips_.find(name);
    if (it != clips_.end() && !(render && it->second.unrendered)) return it->second;
    ClipEntry e;
    if (!isPlainAssetName(name)) {
        e.error = "sound clip \"" + name + "\": not a plain asset name";
    } else {
        std::string why;
        if (loadClipFile(world().scenes().contentDir() + "/sounds", name, e.value, why, render)) {
            // Success without a value means that a synthesised clip was checked but not rendered.
            // A wave file has its samples at this point and is never marked.
            e.unrendered = !e.value;
        } else {
            e.error = "sound clip \"" + name + "\": " + why;
        }
    }
    if (it == clips_.end()) return clips_.emplace(name, std::move(e)).first->second;
    it->second = std::move(e);
    return it->second;
}

std::shared_ptr<const ClipData> AudioSystem::clip(const std::string& name, std::string* error) {
    ClipEntry& e = clipEntry(name, true);
    return give(e, error) ? e.value : nullptr;
}

bool AudioSystem::checkClip(const std::string& name, std::string& error) {
    ClipEntry& e = clipEntry(name, false);
    // The error text is tested, not the value, because a clip that was only checked is valid and
    // yet has no value.
    if (!e.error.empty()) {
        error = e.error;
        return false;
    }
    return true;
}

void AudioSystem::addClip(const std::string& name, ClipData data) {
    data.name = name;
    ClipEntry e;
    e.value = std::make_shared<const ClipData>(std::move(data));
    // Replaces an entry already there, a failed one included. Holders of the earlier data keep it
    // alive through their shared pointer.
    clips_[name] = std::move(e);
}

float AudioSystem::groupGain(const std::string& group) {
    if (group.empty()) return 1.0f;
    auto it = groups_.find(group);
    if (it == groups_.end()) {
        ResolvedGroup r;
        std::string error;
        if (!AudioGroup::resolve(group, r.mixer, r.index, error)) reportOnce(error);
        // A name that does not resolve is stored too, with a null mixer, and gives 0 from then on
        // without another lookup.
        it = groups_.emplace(group, r).first;
    }
    const ResolvedGroup& r = it->second;
    // Only the mixer and the index are remembered. The gain is asked for on each call, so a
    // changed parameter is heard. The pointer stays usable because entries of mixers_ are not
    // erased or replaced in this class.
    return r.mixer ? r.mixer->groupGain(r.index) : 0.0f;
}

MixerState* AudioSystem::mixer(const std::string& name, std::string* error) {
    auto it = mixers_.find(name);
    if (it == mixers_.end()) {
        Entry<MixerState> e;
        const std::string path = world().scenes().contentDir() + "/audio/" + name + ".mixer.json";
        std::vector<std::uint8_t> bytes;
        auto mixer = std::make_shared<MixerState>();
        std::string why;
        // The name is tested before readFile() gets the path, so a name with ".." in it never
        // opens a file outside the audio folder.
        if (!isPlainAssetName(name)) {
            e.error = "audio mixer \"" + name + "\": not a plain asset name";
        } else if (readFile(path, kMaxDescriptionBytes, bytes) != ReadResult::Ok) {
            e.error = "audio mixer \"" + name + "\": " + path + " cannot be read";
        } else if (!MixerState::parse(
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                       *mixer, why)) {
            e.error = "audio mixer \"" + name + "\": " + path + ": " + why;
        } else {
            mixer->name = name;
            e.value = std::move(mixer);
        }
        // Stored whether or not loading worked; a mixer file that is corrected later is therefore
        // not picked up by this service.
        it = mixers_.emplace(name, std::move(e)).first;
    }
    return give(it->second, error) ? it->second.value.get() : nullptr;
}

AudioSystem& audio() {
    return world().service<AudioSystem>();
}

} // namespace bf

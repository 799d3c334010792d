/*
 * Makes the samples of a sound clip from a JSON description of layered waveforms. synthesizeClip()
 * parses the text and passes it to synthesize(), where Parser checks the fields and fills a list
 * of Layer values, stopping at the first problem. If samples are wanted, render() then adds the
 * layers one after another into a single mono buffer, which is clamped at the end. A check without
 * samples takes the same path up to that point, so it reports the same errors as a real load of
 * the same text.
 */
#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"

// Descriptions come from content files, so every field is checked (kind, range, unknown
// names) before a single sample is made; a typo fails loudly instead of sounding wrong.

namespace bf {

namespace {

using JsonValue = nlohmann::json;

constexpr int kMinRate = 8000;
constexpr int kMaxRate = 48000;
// With the highest rate this bounds a clip at 30 x 48000 = 1440000 samples.
constexpr double kMaxDuration = 30.0;
constexpr std::size_t kMaxLayers = 16;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Envelope {
    double attack = 0, decay = 0, sustain = 1, release = 0;
    /// Gain at time t of a stretch `length` seconds long.
    double at(double t, double length) const {
        // With attack 0.1, decay 0.2, sustain 0.5, release 0.2 and a length of 1, the gain is 0.5
        // at t = 0.05 (attack), 0.75 at 0.2 (halfway down the decay) and 0.25 at 0.9 (half of
        // sustain). An attack or decay of 0 makes its branch unreachable, so neither division is
        // by zero.
        double g = sustain;
        if (t < attack) {
            g = t / attack;
        } else if (t < attack + decay) {
            g = 1.0 - (1.0 - sustain) * (t - attack) / decay;
        }
        // The release multiplies the gain instead of replacing it, so a stretch too short for its
        // attack and decay still fades to 0 at its end.
        if (release > 0) g *= std::clamp((length - t) / release, 0.0, 1.0);
        return g;
    }
};

struct Layer {
    Wave wave = Wave::Sine;
    double frequency = 440;
    double sweepTo = 440;
    double volume = 1;
    double start = 0;
    double length = 0;
    Envelope envelope;
};

/// Reads one description, recording the first problem with its JSON path.
class Parser {
  public:
    std::string error;

    bool fail(const std::string& path, const std::string& what) {
        // The first message is kept and later ones are dropped. The result is always false, so a
        // check can fail and return in one statement.
        if (error.empty()) error = path.empty() ? what : path + ": " + what;
        return false;
    }

    bool onlyKeys(const JsonValue& j, const std::string& path,
                  std::initializer_list<const char*> keys) {
        if (!j.is_object()) return fail(path, "expected an object");
        const std::set<std::string> allowed(keys.begin(), keys.end());
        for (const auto& [k, v] : j.items()) {
            if (!allowed.count(k)) return fail(path.empty() ? k : path + "." + k, "unknown name");
        }
        return true;
    }

    bool number(const JsonValue& j, const std::string& key, const std::string& path, double lo,
                double hi, double& out) {
        auto it = j.find(key);
        // A missing field is not an error: `out` keeps what the caller put there. Required numbers
        // are therefore given a start value outside their valid range and tested afterwards.
        if (it == j.end()) return true; // keeps the default
        const std::string at = path.empty() ? key : path + "." + key;
        if (!it->is_number()) return fail(at, "expected a number");
        const double v = it->get<double>();
        // Written as a negated "inside" test so that NaN, for which every comparison is false, is
        // refused as well.
        if (!(v >= lo && v <= hi)) {
            return fail(at, "must be between " + fmt(lo) + " and " + fmt(hi));
        }
        out = v;
        return true;
    }

    bool envelope(const JsonValue& j, const std::string& path, Envelope& e) {
        if (!onlyKeys(j, path, {"attack", "decay", "sustain", "release"})) return false;
        return number(j, "attack", path, 0, kMaxDuration, e.attack) &&
               number(j, "decay", path, 0, kMaxDuration, e.decay) &&
               number(j, "sustain", path, 0, 1, e.sustain) &&
               number(j, "release", path, 0, kMaxDuration, e.release);
    }

    bool wave(const JsonValue& j, const std::string& path, Wave& w) {
        auto it = j.find("wave");
        // Unlike the numbers, the waveform has no default.
        if (it == j.end()) return fail(path, "missing \"wave\"");
        static const std::pair<const char*, Wave> names[] = {{"sine", Wave::Sine},
                                                             {"square", Wave::Square},
                                                             {"triangle", Wave::Triangle},
                                                             {"saw", Wave::Saw},
                                                             {"noise", Wave::Noise}};
        if (it->is_string()) {
            for (const auto& [n, v] : names) {
                if (it->get<std::string>() == n) {
                    w = v;
                    return true;
                }
            }
        }
        return fail(path + ".wave", "expected sine, square, triangle, saw or noise");
    }

    bool layer(const JsonValue& j, const std::string& path, int rate, double duration,
               const std::optional<Envelope>& clipEnvelope, Layer& l) {
        if (!onlyKeys(j, path,
                      {"wave", "frequency", "sweepTo", "volume", "start", "length", "envelope"}))
            return false;
        // Half the sample rate is the highest frequency that samples can represent: 11025 Hz at
        // the default rate of 22050. Higher ones would be heard as other, lower tones.
        const double nyquist = rate / 2.0;
        if (!wave(j, path, l.wave) || !number(j, "frequency", path, 1, nyquist, l.frequency))
            return false;
        // Must follow the reading of "frequency", so that a layer without "sweepTo" holds a steady
        // tone.
        l.sweepTo = l.frequency;
        if (!number(j, "sweepTo", path, 1, nyquist, l.sweepTo) ||
            !number(j, "volume", path, 0, 1, l.volume) ||
            !number(j, "start", path, 0, duration, l.start))
            return false;
        // By default a layer runs to the end of the clip. A longer stretch is cut, not refused:
        // with duration 2, start 1.5 and length 1 it lasts 0.5 s.
        l.length = duration - l.start;
        if (!number(j, "length", path, 0, duration, l.length)) return false;
        l.length = std::min(l.length, duration - l.start);
        if (clipEnvelope) l.envelope = *clipEnvelope;
        if (auto it = j.find("envelope"); it != j.end()) {
            // A layer's own envelope replaces the clip's as a whole; fields it leaves out take the
            // plain defaults, not the clip's values.
            l.envelope = Envelope{};
            return envelope(*it, path + ".envelope", l.envelope);
        }
        return true;
    }

  private:
    static std::string fmt(double v) {
        // std::to_string writes six decimals, so 11025 arrives as "11025.000000"; cutting the
        // zeros and then the point gives "11025". The point stops the cut, so the zeros of 8000
        // survive.
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
};

/// A small fixed generator, so that a noise clip sounds the same on every run.
struct Noise {
    std::uint32_t state;
    float next() {
        // Unsigned arithmetic wraps by definition, so the sequence is the same on every platform.
        // The upper 24 bits fit a float exactly and are mapped to -1 up to just below 1.
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

void render(const Layer& l, int rate, std::uint32_t seed, std::vector<float>& mix) {
    const auto first = static_cast<std::size_t>(std::llround(l.start * rate));
    const auto count = static_cast<std::size_t>(std::llround(l.length * rate));
    Noise noise{seed};
    double phase = 0;
    double held = noise.next();
    // Start and length are rounded separately and may overshoot together: 0.5 and 1.5 samples
    // become 1 and 2, three in a mix of two. The second condition stops at the buffer's end.
    for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f =
            l.frequency + (l.sweepTo - l.frequency) * (l.length > 0 ? t / l.length : 0);
        const double before = phase;
        // The phase is summed up step by step, in cycles from 0 to 1, so the wave stays continuous
        // while the frequency sweeps. At 440 Hz and 22050 samples per second a step is about 0.02
        // cycles.
        phase += f / rate;
        phase -= std::floor(phase);
        double v = 0;
        switch (l.wave) {
        case Wave::Sine:
            v = std::sin(2.0 * std::numbers::pi * before);
            break;
        case Wave::Square:
            v = before < 0.5 ? 1.0 : -1.0;
            break;
        case Wave::Triangle:
            // Rises from -1 at phase 0 through 0 at 0.25 to 1 at 0.5, then falls back.
            v = 1.0 - 4.0 * std::abs(before - 0.5);
            break;
        case Wave::Saw:
            v = 2.0 * before - 1.0;
            break;
        case Wave::Noise:
            // The frequency thus sets how often the noise changes: at 440 Hz about 440 new values
            // a second, each held in between.
            if (phase < before) held = noise.next(); // the phase wrapped: draw a new value
            v = held;
            break;
        }
        mix[first + i] += static_cast<float>(v * l.volume * l.envelope.at(t, l.length));
    }
}

} // namespace

namespace {
// Declared ahead because synthesizeClip() calls it before its definition; unnamed namespace blocks
// in one source file are the same namespace.
bool synthesize(const JsonValue& j, ClipData& out, std::string& error, bool makeSamples);
}

bool synthesizeClip(std::string_view jsonText, ClipData& out, std::string& error,
                    bool makeSamples) {
    JsonValue j;
    if (!json::parseText(jsonText, j, error)) return false;
    return json::guarded(error, [&] { return synthesize(j, out, error, makeSamples); });
}

namespace {
bool synthesize(const JsonValue& j, ClipData& out, std::string& error, bool makeSamples) {
    Parser p;
    if (!p.onlyKeys(j, "", {"format", "sampleRate", "duration", "seed", "envelope", "layers"})) {
        error = p.error;
        return false;
    }
    // The zeros for format and duration mark them as missing, which the two checks after the
    // ranges turn into errors.
    double format = 0, rate = 22050, duration = 0, seed = 1;
    std::optional<Envelope> clipEnvelope;
    bool ok = p.number(j, "format", "", 1, 1, format) &&
              p.number(j, "sampleRate", "", kMinRate, kMaxRate, rate) &&
              p.number(j, "duration", "", 0, kMaxDuration, duration) &&
              p.number(j, "seed", "", 0, 4294967295.0, seed);
    if (ok && format != 1) ok = p.fail("format", "missing (expected 1)");
    if (ok && !(duration > 0)) ok = p.fail("duration", "missing or not above 0");
    if (ok && j.contains("envelope")) {
        clipEnvelope.emplace();
        ok = p.envelope(j["envelope"], "envelope", *clipEnvelope);
    }
    const auto layersIt = j.find("layers");
    if (ok && (layersIt == j.end() || !layersIt->is_array() || layersIt->empty() ||
               layersIt->size() > kMaxLayers)) {
        ok = p.fail("layers", "expected a list of 1 to " + std::to_string(kMaxLayers) + " layers");
    }
    std::vector<Layer> layers;
    // `ok` is tested first: after a failure layersIt may be the end iterator and must not be
    // followed.
    for (std::size_t i = 0; ok && i < layersIt->size(); ++i) {
        Layer l;
        ok = p.layer((*layersIt)[i], "layers[" + std::to_string(i) + "]", static_cast<int>(rate),
                     duration, clipEnvelope, l);
        layers.push_back(l);
    }
    if (!ok) {
        error = p.error;
        return false;
    }
    if (!makeSamples) return true; // checked only
    // Built aside and moved into `out` at the end, with only the name carried over from it.
    ClipData clip;
    clip.name = out.name;
    clip.sampleRate = static_cast<int>(rate);
    clip.channels = 1;
    clip.samples.assign(static_cast<std::size_t>(std::llround(duration * rate)), 0.0f);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // Each layer gets a seed of its own; with a shared one, two noise layers of equal
        // frequency would draw the same values and merely add up to a louder one.
        render(layers[i], clip.sampleRate,
               static_cast<std::uint32_t>(seed) + static_cast<std::uint32_t>(i), clip.samples);
    }
    // Clamped once all layers are in, so that they can cancel out first: 0.8 + 0.8 - 0.7 gives
    // 0.9, while clamping after each layer would give 0.3.
    for (float& s : clip.samples)
        s = std::clamp(s, -1.0f, 1.0f);
    out = std::move(clip);
    return true;
}

} // namespace

} // namespace bf

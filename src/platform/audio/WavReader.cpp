/*
 * Turns the bytes of a WAV file into interleaved float samples. readWav walks the chunks, lets
 * readFormat validate the sample layout, and on the first data chunk runs decodeSample over every
 * sample and finishes. The division, the sample width and the choice of decoder rest on the checks
 * in readFormat, so a new format has to be added in both helpers. The clip is built locally and
 * moved out only on success.
 */
#include "platform/audio/WavReader.h"

#include <cstring>
#include <optional>

// A WAV file is a RIFF container: "RIFF" size "WAVE", then chunks of (id, size, bytes,
// pad to even). We need "fmt " before "data"; every other chunk is skipped. Sizes come from
// the file, so every one is checked against what is really there before it is used.

namespace bf {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 8;
constexpr std::uint32_t kMinRate = 1000;
constexpr std::uint32_t kMaxRate = 384000;

// Putting the value together from single bytes makes the result independent of the host's byte
// order and of the alignment of p.
std::uint16_t u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
// The bytes are widened before shifting, because a top byte of 128 or more shifted by 24 would not
// fit a signed int.
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
bool isId(const std::uint8_t* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

struct Format {
    std::uint16_t tag = 0;
    int channels = 0;
    std::uint32_t rate = 0;
    int bits = 0;
    int blockAlign = 0;
};

// Needs size readable bytes at p. The fields are filled before they are checked, so f may be used
// only when this returns true.
bool readFormat(const std::uint8_t* p, std::uint32_t size, Format& f, std::string& error) {
    if (size < 16) {
        error = "format chunk is too short";
        return false;
    }
    f.tag = u16(p);
    f.channels = u16(p + 2);
    f.rate = u32(p + 4);
    f.blockAlign = u16(p + 12);
    f.bits = u16(p + 14);
    if (f.tag == kFormatExtensible) {
        // The extensible layout keeps its real tag at byte 24, past the 16 bytes checked above, so
        // the length is tested again before reading there.
        if (size < 40) {
            error = "extensible format chunk is too short";
            return false;
        }
        f.tag = u16(p + 24); // first two bytes of the sub-format identifier
    }
    if (f.tag != kFormatPcm && f.tag != kFormatFloat) {
        error = "unsupported sample format " + std::to_string(f.tag) + " (PCM or float only)";
        return false;
    }
    const bool intOk =
        f.tag == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool floatOk = f.tag == kFormatFloat && f.bits == 32;
    if (!intOk && !floatOk) {
        error = "unsupported sample size of " + std::to_string(f.bits) + " bits";
        return false;
    }
    if (f.channels < 1 || f.channels > kMaxChannels) {
        error = "unsupported channel count " + std::to_string(f.channels);
        return false;
    }
    if (f.rate < kMinRate || f.rate > kMaxRate) {
        error = "unsupported sample rate " + std::to_string(f.rate);
        return false;
    }
    // Equality also proves blockAlign is not zero, since channels and bytes per sample are both at
    // least 1; readWav divides by it. 16-bit stereo must give 4.
    if (f.blockAlign != f.channels * (f.bits / 8)) {
        error = "block size " + std::to_string(f.blockAlign) + " does not match the format";
        return false;
    }
    return true;
}

// Reads bits / 8 bytes at p. Integers are divided by the size of their most negative value, so
// results run from -1 to just below 1.
float decodeSample(const std::uint8_t* p, const Format& f) {
    switch (f.bits) {
    case 8:
        // 8-bit samples are unsigned with silence at 128: 0 gives -1 and 255 gives 0.9921875.
        return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
        return static_cast<std::int16_t>(u16(p)) / 32768.0f;
    case 24: {
        std::int32_t v = static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
        // Extends the sign from bit 23: 0xFFFFFF is 16777215, and taking away 16777216 gives -1.
        if (v & 0x800000) v -= 0x1000000;
        return static_cast<float>(v) / 8388608.0f;
    }
    default:
        if (f.tag == kFormatFloat) {
            float v;
            std::uint32_t bits = u32(p);
            std::memcpy(&v, &bits, sizeof v);
            if (!(v == v)) return 0.0f; // NaN samples would poison every mix they touch
            return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
        }
        return static_cast<float>(static_cast<std::int32_t>(u32(p)) / 2147483648.0);
    }
}

} // namespace

bool readWav(std::span<const std::uint8_t> bytes, ClipData& out, std::string& error) {
    if (bytes.size() > kMaxWavBytes) {
        error = "file is larger than " + std::to_string(kMaxWavBytes) + " bytes";
        return false;
    }
    if (bytes.size() < 12 || !isId(bytes.data(), "RIFF") || !isId(bytes.data() + 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    std::optional<Format> format;
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::uint8_t* head = bytes.data() + pos;
        const std::uint32_t size = u32(head + 4);
        const std::size_t body = pos + 8;
        // The loop condition guarantees that body is within the file, so this subtraction cannot
        // wrap, whereas adding an untrusted size could on a 32-bit size_t.
        if (size > bytes.size() - body) {
            error = "chunk at byte " + std::to_string(pos) + " runs past the end of the file";
            return false;
        }
        if (isId(head, "fmt ")) {
            Format f;
            if (!readFormat(bytes.data() + body, size, f, error)) return false;
            format = f;
        } else if (isId(head, "data")) {
            if (!format) {
                error = "data chunk comes before the format chunk";
                return false;
            }
            // A trailing partial frame is dropped: 10 bytes with a block size of 4 give 2 frames.
            // This also keeps the decoding loop inside the chunk.
            const std::size_t frames = size / static_cast<std::size_t>(format->blockAlign);
            const int width = format->bits / 8;
            ClipData clip;
            clip.name = out.name;
            clip.sampleRate = static_cast<int>(format->rate);
            clip.channels = format->channels;
            clip.samples.resize(frames * static_cast<std::size_t>(format->channels));
            const std::uint8_t* p = bytes.data() + body;
            for (float& s : clip.samples) {
                s = decodeSample(p, *format);
                p += width;
            }
            out = std::move(clip);
            return true;
        }
        // The pad byte is not counted in size: a body at 20 with size 5 puts the next chunk at 26.
        pos = body + size + (size & 1u);
    }
    error = format ? "no data chunk" : "no format chunk";
    return false;
}

} // namespace bf

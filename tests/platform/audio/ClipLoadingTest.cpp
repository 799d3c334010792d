/*
 * Covers the two ways a clip gets its samples, decoding a WAV file and synthesising from a JSON
 * description, and then how clips are found by name in a content folder. The WAV tests build their
 * input byte by byte with small helpers, so that a single header field can be made wrong at a
 * time. The synthesis tests measure the result by sign changes and peaks instead of comparing
 * stored samples. The folder tests go through AudioClip, which takes no world as an argument and
 * works on the current one. A last test runs the same checks over the game's own content.
 */
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/WavReader.h"

namespace bf::test {
namespace {

// ---- WAV files built in code ----

void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    // Low byte first, as RIFF files store their numbers; the cast keeps the lower eight bits.
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    // The low half goes first, so that all four bytes end up in little-endian order.
    put16(b, static_cast<std::uint16_t>(v));
    put16(b, static_cast<std::uint16_t>(v >> 16));
}
void putId(std::vector<std::uint8_t>& b, const char* id) {
    // Copies exactly four characters without the terminator, so the id must have at least four.
    b.insert(b.end(), id, id + 4);
}

// The tests fill this by position, as in {1, 2, 8000, 16, data, true}, so the order of the fields
// must stay as it is. The defaults describe 16-bit mono PCM at 8000 Hz.
struct WavFormat {
    // The format tag of the WAVE header: 1 is integer PCM and 3 is floating point.
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint16_t bits = 16;
    std::vector<std::uint8_t> data;
    bool extraChunk = false; // an odd-sized chunk before the data
};

// Builds a whole file from the fields and checks none of them, so that the tests can also ask for
// headers a reader must refuse. The chunks come in the order fmt, optional LIST, data, and the
// data chunk is last; the tests that damage a file count on that.
std::vector<std::uint8_t> makeWav(const WavFormat& s) {
    std::vector<std::uint8_t> b;
    putId(b, "RIFF");
    put32(b, 0); // patched below
    putId(b, "WAVE");
    putId(b, "fmt ");
    // Size of the fmt body that follows: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    put32(b, 16);
    put16(b, s.format);
    put16(b, s.channels);
    put32(b, s.rate);
    // Bytes per second, then bytes per frame. For 16-bit stereo at 8000 Hz these are 32000 and 4.
    put32(b, s.rate * s.channels * (s.bits / 8u));
    put16(b, static_cast<std::uint16_t>(s.channels * (s.bits / 8)));
    put16(b, s.bits);
    if (s.extraChunk) {
        putId(b, "LIST");
        // The size says 3 while four bytes follow, because RIFF pads odd chunks to an even length
        // without counting the pad. A reader that skips just three bytes looks for the next chunk
        // one byte too early.
        put32(b, 3);
        b.insert(b.end(), {'a', 'b', 'c', 0}); // three bytes and a pad byte
    }
    putId(b, "data");
    put32(b, static_cast<std::uint32_t>(s.data.size()));
    b.insert(b.end(), s.data.begin(), s.data.end());
    // The RIFF size leaves out the id and the size field itself, hence 8 less than the whole. It
    // is known only now, so it replaces the zero written at offset 4.
    const std::uint32_t riff = static_cast<std::uint32_t>(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

TEST(WavReader, DecodesEverySupportedSampleFormat) {
    std::vector<std::uint8_t> pcm16;
    // Signed 16-bit samples are divided by 32768: 16384 gives 0.5 and -32768 gives -1, while 32767
    // stays just below 1.
    for (std::int16_t v : {0, 16384, -32768, 32767})
        put16(pcm16, static_cast<std::uint16_t>(v));
    // Three bytes a sample, low byte first: 0x400000 / 0x800000 = 0.5, and 0x800000 is the most
    // negative value.
    std::vector<std::uint8_t> pcm24 = {0x00, 0x00, 0x40, 0x00, 0x00, 0x80}; // 0.5, -1
    std::vector<std::uint8_t> pcm32;
    // 2^30 out of 2^31, which is 0.5.
    put32(pcm32, 0x40000000u);
    std::vector<std::uint8_t> flt;
    float f = -0.25f;
    std::uint32_t bits;
    // Takes the bit pattern of the float, since a cast would convert its value.
    std::memcpy(&bits, &f, 4);
    put32(flt, bits);
    // 8-bit samples are unsigned with silence at 128, so 192 gives 64/128 = 0.5 and 0 gives -1.
    // The stereo case expects the same four samples as the mono one, as channels stay interleaved,
    // and its extra chunk must be skipped on the way.
    struct Case {
        WavFormat format;
        std::vector<float> samples;
    } cases[] = {
        {{1, 1, 8000, 16, pcm16}, {0.0f, 0.5f, -1.0f, 32767 / 32768.0f}},
        {{1, 2, 8000, 16, pcm16, true}, {0.0f, 0.5f, -1.0f, 32767 / 32768.0f}},
        {{1, 1, 22050, 8, {128, 192, 0}}, {0.0f, 0.5f, -1.0f}},
        {{1, 1, 44100, 24, pcm24}, {0.5f, -1.0f}},
        {{1, 1, 44100, 32, pcm32}, {0.5f}},
        {{3, 1, 48000, 32, flt}, {-0.25f}},
    };
    for (const Case& c : cases) {
        ClipData clip;
        // The reader fills in the sound data; a name set beforehand has to survive it.
        clip.name = "keep";
        std::string error;
        ASSERT_TRUE(readWav(makeWav(c.format), clip, error)) << error;
        EXPECT_EQ(clip.name, "keep");
        EXPECT_EQ(clip.sampleRate, static_cast<int>(c.format.rate));
        EXPECT_EQ(clip.channels, c.format.channels);
        ASSERT_EQ(clip.samples.size(), c.samples.size());
        for (std::size_t i = 0; i < c.samples.size(); ++i) {
            EXPECT_NEAR(clip.samples[i], c.samples[i], 1e-6) << i;
        }
    }
}

TEST(WavReader, LengthComesFromFramesAndRate) {
    WavFormat s;
    s.channels = 2;
    // 8000 bytes are 4000 samples or 2000 stereo frames, and 2000 / 8000 is 0.25 s. Counting
    // samples instead of frames would give twice that.
    s.data.assign(8000 * 2 * 2 / 4, 0); // a quarter second of 16-bit stereo
    ClipData clip;
    std::string error;
    ASSERT_TRUE(readWav(makeWav(s), clip, error)) << error;
    EXPECT_DOUBLE_EQ(clip.length(), 0.25);
}

TEST(WavReader, BadFilesAreRefusedWithAReasonAndLeaveTheClipAlone) {
    auto truncated = makeWav({1, 1, 8000, 16, {1, 2, 3, 4}});
    // Two of the four data bytes go, while the header still announces four.
    truncated.resize(truncated.size() - 2);
    auto hugeChunk = makeWav({1, 1, 8000, 16, {}});
    // With no data the file ends in the data chunk's size field. Setting its lowest and highest
    // bytes gives 0xff0000ff.
    hugeChunk[hugeChunk.size() - 4] = 0xff; // the data chunk claims ~4 GB
    hugeChunk[hugeChunk.size() - 1] = 0xff;
    std::vector<std::uint8_t> noData = makeWav({1, 1, 8000, 16, {}});
    // Keeps the 12-byte RIFF header, the 8-byte chunk header and the 16-byte fmt body, so the file
    // ends cleanly before the data chunk.
    noData.resize(12 + 8 + 16);
    // From the format case on, one property at a time is out of bounds. Sizes depend on the
    // format: 16 bits are fine for PCM but not for floats.
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* expect;
    } cases[] = {
        {{}, "not a RIFF/WAVE file"},
        {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a RIFF/WAVE file"},
        {truncated, "runs past the end"},
        {hugeChunk, "runs past the end"},
        {noData, "no data chunk"},
        {makeWav({2, 1, 8000, 16, {}}), "unsupported sample format"},
        {makeWav({1, 1, 8000, 12, {}}), "unsupported sample size"},
        {makeWav({3, 1, 8000, 16, {}}), "unsupported sample size"},
        {makeWav({1, 0, 8000, 16, {}}), "unsupported channel count"},
        {makeWav({1, 9, 8000, 16, {}}), "unsupported channel count"},
        {makeWav({1, 1, 0, 16, {}}), "unsupported sample rate"},
    };
    for (const Case& c : cases) {
        ClipData clip;
        // A marker value: finding it unchanged after the failure shows that the reader did not
        // write a half-read header into the clip.
        clip.sampleRate = 123;
        std::string error;
        EXPECT_FALSE(readWav(c.bytes, clip, error)) << c.expect;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.expect << " -> " << error;
        EXPECT_EQ(clip.sampleRate, 123);
    }
}

TEST(WavReader, NanFloatSamplesBecomeSilence) {
    std::vector<std::uint8_t> data;
    put32(data, 0x7fc00000u); // NaN
    put32(data, 0x40000000u); // 2.0, clipped
    ClipData clip;
    std::string error;
    ASSERT_TRUE(readWav(makeWav({3, 1, 8000, 32, data}), clip, error)) << error;
    // NaN is unequal to everything, so this comparison also proves that none came through.
    EXPECT_EQ(clip.samples[0], 0.0f);
    EXPECT_EQ(clip.samples[1], 1.0f);
}

// ---- synthesised clips ----

int signChanges(const std::vector<float>& s, std::size_t from, std::size_t to) {
    // Counts the changes of sign between neighbours from `from` up to but not including `to`,
    // which must not exceed the size. Zero counts as positive, so a run of -1, 0, 1 makes one
    // change and not two.
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

TEST(ClipSynth, JsonErrorsAreOrdinaryErrors) {
    // The brackets are balanced, so depth is the one thing wrong with the text. It must come back
    // as an ordinary error and not exhaust the stack.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    struct Case {
        std::string text;
        const char* expect;
    };
    const Case cases[] = {
        {R"({ "format": 1, "duration": 1e400, "layers": [ { "wave": "sine" } ] })",
         "not valid JSON"},
        {R"({ "format": 1, "duration": 0.1, "layers": )" + deep + " }",
         "nesting deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        ClipData clip;
        std::string error;
        EXPECT_FALSE(synthesizeClip(c.text, clip, error));
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
}

TEST(ClipSynth, ToneHasItsDurationAndFrequency) {
    ClipData clip;
    std::string error;
    ASSERT_TRUE(synthesizeClip(R"({ "format": 1, "sampleRate": 8000, "duration": 0.5,
        "layers": [ { "wave": "sine", "frequency": 100 } ] })",
                               clip, error))
        << error;
    EXPECT_EQ(clip.sampleRate, 8000);
    // 0.5 s at 8000 samples a second.
    EXPECT_EQ(clip.samples.size(), 4000u);
    EXPECT_DOUBLE_EQ(clip.length(), 0.5);
    // 100 Hz for half a second: 50 periods, two sign changes each.
    EXPECT_NEAR(signChanges(clip.samples, 0, clip.samples.size()), 100, 2);
    float peak = 0;
    for (float s : clip.samples)
        peak = std::max(peak, std::abs(s));
    // A period has 80 samples, close enough together for one to fall at or near the crest of the
    // sine.
    EXPECT_NEAR(peak, 1.0f, 1e-3);
}

TEST(ClipSynth, SweepRisesInPitch) {
    ClipData clip;
    std::string error;
    ASSERT_TRUE(synthesizeClip(R"({ "format": 1, "sampleRate": 8000, "duration": 1,
        "layers": [ { "wave": "square", "frequency": 100, "sweepTo": 300, "volume": 0.5 } ] })",
                               clip, error))
        << error;
    // A window of 800 samples is 0.1 s. The pitch climbs evenly from 100 to 300 Hz, so it averages
    // 110 Hz in the first window: 11 periods with two changes each, or 22. The last window
    // averages 290 Hz and gives 58.
    const int first = signChanges(clip.samples, 0, 800);    // around 110 Hz
    const int last = signChanges(clip.samples, 7200, 8000); // around 290 Hz
    EXPECT_NEAR(first, 2 * 11, 3);
    EXPECT_NEAR(last, 2 * 29, 3);
}

TEST(ClipSynth, EnvelopeShapesTheLayer) {
    ClipData clip;
    std::string error;
    ASSERT_TRUE(synthesizeClip(R"({ "format": 1, "sampleRate": 8000, "duration": 1,
        "envelope": { "attack": 0.1, "decay": 0.1, "sustain": 0.5, "release": 0.2 },
        "layers": [ { "wave": "square", "frequency": 50 } ] })",
                               clip, error))
        << error;
    // Largest magnitude between two times in seconds, converted to sample indices at this clip's
    // 8000 Hz. A square wave has a constant magnitude, so its peak shows the envelope directly.
    auto peak = [&](double from, double to) {
        float p = 0;
        for (std::size_t i = static_cast<std::size_t>(from * 8000);
             i < static_cast<std::size_t>(to * 8000); ++i)
            p = std::max(p, std::abs(clip.samples[i]));
        return p;
    };
    // The attack takes 0.1 s, so at 0.02 s the level has come to about 0.2.
    EXPECT_LT(peak(0, 0.02), 0.25f);           // rising
    EXPECT_NEAR(peak(0.09, 0.11), 1.0f, 0.05); // top of the attack
    // The decay is over at 0.2 s and the release fills the last 0.2 s, from 0.8 s on, so this
    // window lies wholly in the sustain.
    EXPECT_NEAR(peak(0.3, 0.7), 0.5f, 0.01);   // sustain
    // Falling from 0.5 to 0 over 0.2 s, the level at 0.98 s is 0.5 x 0.02 / 0.2 = 0.05.
    EXPECT_LT(peak(0.98, 1.0), 0.06f);         // released
}

TEST(ClipSynth, LayersStartLateAndNoiseIsTheSameEveryTime) {
    const char* text = R"({ "format": 1, "sampleRate": 8000, "duration": 0.5, "seed": 42,
        "layers": [ { "wave": "noise", "volume": 0.5, "start": 0.25 } ] })";
    ClipData a, b;
    std::string error;
    ASSERT_TRUE(synthesizeClip(text, a, error)) << error;
    ASSERT_TRUE(synthesizeClip(text, b, error)) << error;
    // Exact equality: the noise depends on the description and its seed, not on earlier calls.
    EXPECT_EQ(a.samples, b.samples);
    // The layer starts at 0.25 s, which is sample 2000; before it there is pure silence.
    for (std::size_t i = 0; i < 2000; ++i)
        ASSERT_EQ(a.samples[i], 0.0f) << i;
    float peak = 0;
    for (std::size_t i = 2000; i < 4000; ++i)
        peak = std::max(peak, std::abs(a.samples[i]));
    // The lower bound shows that there is noise at all, the upper one that the layer's volume of
    // 0.5 limits it.
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 0.5f);
}

TEST(ClipSynth, BadDescriptionsNameThePath) {
    // A layer's error carries its index, counted from 0, so the second layer is layers[1]. Its
    // 5000 Hz is refused because 8000 samples a second can carry no more than 4000 Hz. Unknown
    // names such as "pitch" are errors too, so a misspelt key is not quietly ignored.
    struct Case {
        const char* text;
        const char* expect;
    } cases[] = {
        {"[1, 2", "not valid JSON"},
        {R"({ "duration": 1, "layers": [ { "wave": "sine" } ] })", "format"},
        {R"({ "format": 1, "layers": [ { "wave": "sine" } ] })", "duration"},
        {R"({ "format": 1, "duration": 99, "layers": [ { "wave": "sine" } ] })",
         "duration: must be"},
        {R"({ "format": 1, "duration": 1 })", "layers"},
        {R"({ "format": 1, "duration": 1, "layers": [ { "wave": "organ" } ] })", "layers[0].wave"},
        {R"({ "format": 1, "duration": 1, "layers": [ { "frequency": 3 } ] })",
         "layers[0]: missing \"wave\""},
        {R"({ "format": 1, "duration": 1, "sampleRate": 8000,
             "layers": [ { "wave": "sine" }, { "wave": "sine", "frequency": 5000 } ] })",
         "layers[1].frequency"},
        {R"({ "format": 1, "duration": 1, "layers": [ { "wave": "sine", "volume": 2 } ] })",
         "layers[0].volume"},
        {R"({ "format": 1, "duration": 1, "layers": [ { "wave": "sine", "pitch": 2 } ] })",
         "layers[0].pitch: unknown name"},
        {R"({ "format": 1, "duration": 1, "envelope": { "sustain": "loud" },
             "layers": [ { "wave": "sine" } ] })",
         "envelope.sustain"},
        {R"({ "format": 1, "duration": 1, "looping": true, "layers": [ { "wave": "sine" } ] })",
         "looping: unknown name"},
    };
    for (const Case& c : cases) {
        ClipData clip;
        // Again a marker, to show that a refused description leaves the clip untouched.
        clip.sampleRate = 5;
        std::string error;
        EXPECT_FALSE(synthesizeClip(c.text, clip, error)) << c.text;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(clip.sampleRate, 5);
    }
}

// ---- finding clips in the content folder ----

class ClipFilesTest : public testing::Test {
  protected:
    void SetUp() override {
        dir = makeContentDir(testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clips are then looked up under this folder's sounds/ for as long as this world is the
        // current one.
        world.scenes().setContentDir(dir);
    }
    World world;
    std::string dir;
};

TEST_F(ClipFilesTest, WavAndDescriptionsAreFoundByNameInSubFolders) {
    // 1600 bytes of 16-bit mono are 800 samples, 0.1 s at 8000 Hz.
    writeBytes(dir + "/sounds/hit.wav",
               makeWav({1, 1, 8000, 16, std::vector<std::uint8_t>(1600, 0)}));
    writeText(
        dir + "/sounds/ui/click.clip.json",
        R"({ "format": 1, "duration": 0.1, "layers": [ { "wave": "triangle", "frequency": 880 } ] })");
    EXPECT_DOUBLE_EQ(AudioClip("hit").length(), 0.1);
    // The name is the path below sounds/ with forward slashes and without the extension.
    EXPECT_NEAR(AudioClip("ui/click").length(), 0.1, 1e-4);
    EXPECT_EQ(AudioClip("hit").data(), AudioClip("hit").data()); // loaded once
    std::string error;
    EXPECT_TRUE(AudioClip::check("ui/click", error)) << error;
}

TEST_F(ClipFilesTest, CheckedDescriptionsMakeTheirSamplesWhenFirstAskedFor) {
    const std::string path = dir + "/sounds/tone.clip.json";
    writeText(path, R"({ "format": 1, "duration": 0.2, "layers": [ { "wave": "sine",
        "frequency": 440 } ] })");
    std::string error;
    // The check reads and validates the description but makes no samples; the rewritten file below
    // would otherwise not be noticed.
    ASSERT_TRUE(AudioClip::check("tone", error)) << error;
    // The samples are made from the file as it is when first played, not at the check.
    writeText(path, R"({ "format": 1, "duration": 0.5, "layers": [ { "wave": "sine",
        "frequency": 440 } ] })");
    // The new length of 0.5 s, not the 0.2 s that was checked.
    EXPECT_NEAR(AudioClip("tone").length(), 0.5, 1e-4);
    EXPECT_EQ(AudioClip("tone").data(), AudioClip("tone").data()); // made once
}

TEST_F(ClipFilesTest, WorldsShareTheSamplesOfOneDescriptionOnly) {
    const std::string path = dir + "/sounds/hum.clip.json";
    writeText(path, R"({ "format": 1, "duration": 0.2, "layers": [ { "wave": "sine",
        "frequency": 60 } ] })");
    // Held to the end of the test, so the samples stay alive and can be compared by address.
    const std::shared_ptr<const ClipData> first = AudioClip("hum").data();
    ASSERT_NE(first, nullptr);
    // Loads the clip as a second world sees it. The lookup goes to the current world, so the
    // fixture's world has to be made current again before `other` goes away. The returned pointer
    // shares ownership, so the samples outlive that world.
    auto inAnotherWorld = [&] {
        World other;
        other.scenes().setContentDir(dir);
        std::shared_ptr<const ClipData> data = AudioClip("hum").data();
        world.makeCurrent();
        return data;
    };
    EXPECT_EQ(inAnotherWorld(), first); // made once for both
    // A changed description is made anew.
    writeText(path, R"({ "format": 1, "duration": 0.4, "layers": [ { "wave": "sine",
        "frequency": 60 } ] })");
    // The path is the same but the text differs, so the shared samples must not be reused on the
    // strength of the file name.
    const std::shared_ptr<const ClipData> longer = inAnotherWorld();
    ASSERT_NE(longer, nullptr);
    EXPECT_NEAR(longer->length(), 0.4, 1e-4);
    // The samples handed out earlier keep their content; a new description gets a new object.
    EXPECT_NEAR(first->length(), 0.2, 1e-4);
}

TEST_F(ClipFilesTest, ProblemsAreReportedByCheck) {
    // Two files that answer to one name are an error, since neither takes precedence over the
    // other.
    writeText(dir + "/sounds/both.wav", "x");
    writeText(dir + "/sounds/both.clip.json", "{}");
    writeText(dir + "/sounds/broken.clip.json", R"({ "format": 1 })");
    writeText(dir + "/sounds/junk.wav", "not a wav at all");
    // The last five names are refused for their form, before the question of a file arises. A clip
    // name may not climb out of the sounds folder, start at the root, or contain a backslash or an
    // empty part.
    struct Case {
        const char* name;
        const char* expect;
    } cases[] = {{"missing", "no missing.wav or missing.clip.json"},
                 {"both", "both "},
                 {"broken", "broken.clip.json: duration"},
                 {"junk", "junk.wav: not a RIFF/WAVE file"},
                 {"../secret", "not a plain asset name"},
                 {"/etc/passwd", "not a plain asset name"},
                 {"a//b", "not a plain asset name"},
                 {"a\\b", "not a plain asset name"},
                 {"", "not a plain asset name"}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::check(c.name, error)) << c.name;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.name << " -> " << error;
    }
}

TEST_F(ClipFilesTest, SceneWithAMissingClipDoesNotLoad) {
    const std::string scene = dir + "/S.scene.json";
    writeText(scene, R"({ "format": 1, "name": "S", "objects": [ { "name": "A",
        "components": [ { "type": "AudioSource", "fields": { "clip": "ghost", "volume": 0.5 } } ] } ] })");
    EXPECT_FALSE(world.scenes().loadFileNow(scene));
    // The message leads to the exact field: first object, first component, its clip.
    EXPECT_NE(world.scenes().lastError().find("objects[0].components[0].fields.clip"),
              std::string::npos)
        << world.scenes().lastError();
    // A scene that fails to load leaves no objects behind, not even those without a problem.
    EXPECT_TRUE(world.allObjects().empty());
}

TEST(GameContent, EveryShippedClipAndMixerLoads) {
    World world;
    // No folder is set here, so this is the world's default content folder.
    const std::string content = world.scenes().contentDir();
    int clips = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(content + "/sounds")) {
        // Gives forward slashes on any platform, which matters because clip names with a backslash
        // are refused.
        std::string rel = std::filesystem::relative(e.path(), content + "/sounds").generic_string();
        for (const char* ext : {".clip.json", ".wav"}) {
            const std::string x = ext;
            // Tests for the extension at the end of the path. The size must be strictly greater,
            // so that a file named just ".wav" does not yield an empty clip name.
            if (rel.size() > x.size() && rel.compare(rel.size() - x.size(), x.size(), x) == 0) {
                std::string error;
                EXPECT_TRUE(AudioClip::check(rel.substr(0, rel.size() - x.size()), error)) << error;
                ++clips;
            }
        }
    }
    // Without this the test would pass on a folder where no clip was found.
    EXPECT_GT(clips, 0);
    for (const auto& e : std::filesystem::directory_iterator(content + "/audio")) {
        const std::string file = e.path().filename().string();
        const std::string ext = ".mixer.json";
        // Skips whatever is not a mixer description, including a file with nothing before the
        // extension.
        if (file.size() <= ext.size() ||
            file.compare(file.size() - ext.size(), ext.size(), ext) != 0)
            continue;
        std::string error;
        EXPECT_TRUE(AudioMixer::check(file.substr(0, file.size() - ext.size()), error)) << error;
    }
}

} // namespace
} // namespace bf::test

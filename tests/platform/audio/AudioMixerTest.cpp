/*
 * Checks the mixer from three sides: parameters read and written through AudioMixer handles, the
 * gain that groups derive from them, and the parsing of the JSON description itself. The fixture
 * writes a mixer file into a content folder of the test's own and points the world at it, so a
 * handle needs nothing but a name to reach the shared parameter values. Parameter changes then
 * flow through a group and its parents into the gain of a playing voice. The parser tests at the
 * end need no world and call MixerState directly.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/SceneObject.h"

namespace bf::test {
namespace {

class AudioMixerTest : public testing::Test {
  protected:
    // The mixer file is written before the world learns of the folder, so it is in place for the
    // first lookup. The handle's name "Game" stands for audio/Game.mixer.json.
    void SetUp() override {
        dir = makeContentDir(testing::UnitTest::GetInstance()->current_test_info()->name());
        writeText(dir + "/audio/Game.mixer.json", kTestMixer);
        world.scenes().setContentDir(dir);
        world.log().addSink(&sink);
        mixer.name = "Game";
    }
    // Counts lines of any level but Info, so a warning breaks an expected count just as an error
    // does.
    int errorLines() const {
        int n = 0;
        for (const LogLine& l : sink.lines)
            n += l.level != LogLevel::Info;
        return n;
    }

    World world;
    CaptureSink sink;
    std::string dir;
    AudioMixer mixer;
};

TEST_F(AudioMixerTest, ParametersStartAtTheirDefaultsAndKeepWhatIsSet) {
    // Starts away from the default, so reading 0 proves that getFloat wrote to it.
    float v = 99;
    ASSERT_TRUE(mixer.getFloat("Music", v));
    EXPECT_EQ(v, 0.0f);
    ASSERT_TRUE(mixer.setFloat("Music", -20.0f));
    ASSERT_TRUE(mixer.getFloat("Music", v));
    EXPECT_EQ(v, -20.0f);
    // Another handle to the same mixer sees the same value.
    AudioMixer other;
    other.name = "Game";
    ASSERT_TRUE(other.getFloat("Music", v));
    EXPECT_EQ(v, -20.0f);
    // Clearing goes back to the default from the file, and the other handle sees that too.
    ASSERT_TRUE(mixer.clearFloat("Music"));
    ASSERT_TRUE(other.getFloat("Music", v));
    EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(errorLines(), 0);
}

TEST_F(AudioMixerTest, ValuesAreClampedToTheParameterRange) {
    // The limits come from kTestMixer. Music runs from -80 to 20, so 35 becomes 20 and -500
    // becomes -80; MasterVol ends at 0, so 3 becomes 0.
    struct Case {
        const char* param;
        float in;
        float out;
    } cases[] = {{"Music", 35, 20},
                 {"Music", -500, -80},
                 {"BG_Sound", 7.5f, 7.5f},
                 {"MasterVol", 3, 0},
                 {"BG_Sound", -80, -80}};
    for (const Case& c : cases) {
        // A value out of range still counts as set: the call returns true and clamps.
        ASSERT_TRUE(mixer.setFloat(c.param, c.in)) << c.param;
        float v = 0;
        ASSERT_TRUE(mixer.getFloat(c.param, v));
        EXPECT_EQ(v, c.out) << c.param << " " << c.in;
    }
}

TEST_F(AudioMixerTest, UnknownParameterOrNanIsRefusedAndReportedOnce) {
    EXPECT_FALSE(mixer.setFloat("Volume", 1));
    EXPECT_FALSE(mixer.setFloat("Volume", 2));
    float v = 5;
    EXPECT_FALSE(mixer.getFloat("Volume", v));
    // A refused read leaves the caller's variable as it was.
    EXPECT_EQ(v, 5.0f);
    EXPECT_FALSE(mixer.setFloat("Music", std::nanf("")));
    ASSERT_TRUE(mixer.getFloat("Music", v));
    EXPECT_EQ(v, 0.0f);
    // Three calls named the unknown "Volume" and gave one line between them; the NaN gave the
    // second.
    EXPECT_EQ(errorLines(), 2);
}

TEST_F(AudioMixerTest, MissingMixerIsRefusedWithOneErrorLine) {
    AudioMixer none;
    none.name = "Nope";
    EXPECT_FALSE(none.setFloat("Music", 0));
    EXPECT_FALSE(none.setFloat("Music", 0));
    float v;
    EXPECT_FALSE(none.getFloat("Music", v));
    // Two writes and a read failed, yet the missing mixer is reported a single time.
    EXPECT_EQ(errorLines(), 1);
    std::string error;
    // The check hands its reason back in the string, with the file name it looked for.
    EXPECT_FALSE(AudioMixer::check("Nope", error));
    EXPECT_NE(error.find("Nope.mixer.json"), std::string::npos) << error;
}

TEST_F(AudioMixerTest, GroupGainFollowsItsParameterAndItsParents) {
    AudioGroup music, quiet, none;
    music.name = "Game/Music";
    quiet.name = "Game/Quiet";
    EXPECT_FLOAT_EQ(music.gain(), 1.0f);
    EXPECT_NEAR(quiet.gain(), 0.1f, 1e-6); // a fixed -20 dB under Effects at 0 dB
    // A group without a name stands for no routing and leaves the sound at full gain.
    EXPECT_FLOAT_EQ(none.gain(), 1.0f);
    mixer.setFloat("Music", -6.0f);
    EXPECT_NEAR(music.gain(), std::pow(10.0f, -6.0f / 20.0f), 1e-6);
    // Decibels add up along the parents: 20 dB on Effects and the fixed -20 dB of Quiet cancel, 10
    // x 0.1 = 1. The gain of 10 must therefore not be cut to 1 on the way.
    mixer.setFloat("BG_Sound", 20.0f);
    EXPECT_NEAR(quiet.gain(), 1.0f, 1e-5);
    mixer.setFloat("MasterVol", -80.0f); // silences every child
    EXPECT_EQ(music.gain(), 0.0f);
    EXPECT_EQ(quiet.gain(), 0.0f);
}

TEST_F(AudioMixerTest, SourcesRoutedToAGroupFollowItsParameter) {
    audio().addClip("tune", silentClip(2));
    auto& src = world.createObject("Music").addComponent<AudioSource>();
    src.clip = AudioClip("tune");
    src.group.name = "Game/Music";
    src.volume = 0.5f;
    src.play();
    // The back end's list of started sounds gives the voice id, which the gain checks below need.
    const VoiceId voice = audio().nullBackend()->played().back().voice;
    EXPECT_FLOAT_EQ(audio().nullBackend()->gain(voice), 0.5f);
    mixer.setFloat("Music", -20.0f);
    // A frame carries the new group gain to the voice already playing: -20 dB is a factor of 0.1,
    // times the source volume 0.5 gives 0.05.
    world.frame();
    EXPECT_NEAR(audio().nullBackend()->gain(voice), 0.05f, 1e-6);
    mixer.setFloat("Music", -80.0f);
    world.frame();
    EXPECT_EQ(audio().nullBackend()->gain(voice), 0.0f);
}

TEST_F(AudioMixerTest, GroupNamesAreCheckedAtSceneLoad) {
    struct Case {
        const char* group;
        const char* expect; // empty: loads
    } cases[] = {{"Game/Effects", ""},
                 {"Game/Drums", "has no group \"Drums\""},
                 {"Effects", "expected MIXER/GROUP"},
                 {"Other/Music", "Other.mixer.json"}};
    audio().addClip("tune", silentClip(1));
    // Each round overwrites the same scene file with another group name, then loads it.
    for (const Case& c : cases) {
        const std::string scene = dir + "/Test.scene.json";
        writeText(scene, std::string(R"({ "format": 1, "name": "Test", "objects": [ { "name": "S",
            "components": [ { "type": "AudioSource", "fields": { "clip": "tune", "group": ")") +
                             c.group + R"(" } } ] } ] })");
        const bool ok = world.scenes().loadFileNow(scene);
        if (!*c.expect) {
            EXPECT_TRUE(ok) << world.scenes().lastError();
        } else {
            EXPECT_FALSE(ok) << c.group;
            // The message has to give both the cause and the path of the field, so that a scene's
            // author can find the entry.
            EXPECT_NE(world.scenes().lastError().find(c.expect), std::string::npos)
                << world.scenes().lastError();
            EXPECT_NE(world.scenes().lastError().find("fields.group"), std::string::npos)
                << world.scenes().lastError();
        }
    }
}

TEST(MixerParse, BadDescriptionsNameWhatIsWrong) {
    // Some rules the cases pin down: a parent must be listed before its child, so "A" under a
    // later "B" fails; a default of 30 above a maximum of 20 is refused; 1e400 does not fit a
    // double; an unknown key is an error.
    struct Case {
        const char* text;
        const char* expect;
    } cases[] = {
        {"{", "not valid JSON"},
        {R"({ "format": 1, "groups": [ { "name": "A", "volume": 1e400 } ] })", "not valid JSON"},
        {R"({ "format": 1, "groups": [ { "name": "A", "volume": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[ } ] })",
         "nesting deeper than 256 levels"},
        {R"({ "groups": [ { "name": "M" } ] })", "format"},
        {R"({ "format": 1, "groups": [] })", "at least one group"},
        {R"({ "format": 1, "groups": [ { "name": "A", "parent": "B" }, { "name": "B" } ] })",
         "groups[0].parent"},
        {R"({ "format": 1, "groups": [ { "name": "A" }, { "name": "A" } ] })", "listed twice"},
        {R"({ "format": 1, "groups": [ { "name": "A", "volume": "Nope" } ] })", "groups[0].volume"},
        {R"({ "format": 1, "groups": [ { "name": "A", "volume": 99 } ] })", "groups[0].volume"},
        {R"({ "format": 1, "groups": [ { "name": "A", "colour": 1 } ] })", "groups[0].colour"},
        {R"({ "format": 1, "parameters": [ { "name": "P", "default": 30, "max": 20 } ],
             "groups": [ { "name": "A" } ] })",
         "parameters[0]"},
        {R"({ "format": 1, "groups": [ { "name": "A/B" } ] })", "groups[0].name"},
    };
    for (const Case& c : cases) {
        MixerState m;
        std::string error;
        EXPECT_FALSE(MixerState::parse(c.text, m, error)) << c.text;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.text << " -> " << error;
    }
}

// The gain is 10^(dB/20), so -20 gives 0.1 and 20 gives 10. From -80 down it is exactly 0, where
// the formula would still give 0.0001.
TEST(MixerParse, DecibelsToGain) {
    EXPECT_FLOAT_EQ(decibelsToGain(0), 1.0f);
    EXPECT_NEAR(decibelsToGain(-20), 0.1f, 1e-7);
    EXPECT_NEAR(decibelsToGain(20), 10.0f, 1e-5);
    EXPECT_EQ(decibelsToGain(-80), 0.0f);
    EXPECT_EQ(decibelsToGain(-200), 0.0f);
}

} // namespace
} // namespace bf::test

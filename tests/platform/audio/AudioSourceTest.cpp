/*
 * Plays silent clips through AudioSource on the null back end and steps the world frame by frame,
 * so that the end of a clip falls on a known frame. The tests follow a voice from play through
 * pause, loop and stop to its end, and check what activation, destruction and a change of back end
 * do to it. Results are read from the source itself and from the back end, which lists the sounds
 * started and counts the live voices. The last tests cover the gain that a voice is given.
 */
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace bf::test {
namespace {

class AudioSourceTest : public testing::Test {
  protected:
    // The clips are registered in memory, so no files are needed. At 1/60 s a frame, "half" lasts
    // 30 frames and "quarter" 15; the frame counts in the tests rest on these lengths.
    void SetUp() override {
        audio().addClip("half", silentClip(0.5));
        audio().addClip("quarter", silentClip(0.25));
        source = &world.createObject("Speaker").addComponent<AudioSource>();
        source->clip = AudioClip("half");
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.frame();
    }
    // Looked up on each call instead of being stored, since a test can replace the back end. It
    // holds only while a null back end is in use.
    NullAudioBackend& backend() { return *audio().nullBackend(); }

    World world;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, NonLoopingClipPlaysForItsLengthThenStops) {
    source->play();
    EXPECT_TRUE(source->isPlaying());
    // One frame short of the end: 29/60 = 0.4833 s of 0.5 s.
    frames(29);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 29.0 / 60.0, 1e-6);
    frames(1); // 30 frames of 1/60 s: the half-second clip has ended
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0);
    EXPECT_EQ(backend().liveVoices(), 0u);
}

TEST_F(AudioSourceTest, LoopingClipWrapsAndKeepsPlayingUntilStopped) {
    source->loop = true;
    source->play();
    frames(45);
    EXPECT_TRUE(source->isPlaying());
    // 45 frames are 0.75 s; less one full pass of 0.5 s, the position is 0.25 s.
    EXPECT_NEAR(source->time(), 0.25, 1e-6);
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    frames(60);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ClearingLoopWhilePlayingLetsTheClipEnd) {
    source->loop = true;
    source->play();
    frames(40); // at 1/6 s into the second pass
    source->loop = false;
    frames(1);  // the change reaches the voice after this frame's late step
    frames(18); // 59 frames: 0.4833 s into the second pass
    EXPECT_TRUE(source->isPlaying());
    // Frame 60 reaches 1.0 s, the end of the second pass, where the voice now ends instead of
    // wrapping.
    frames(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndResumeContinuesFromIt) {
    source->play();
    frames(10);
    source->pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    // Far longer than the clip, so a voice that kept running under the pause would have ended.
    frames(100);
    EXPECT_NEAR(source->time(), 10.0 / 60.0, 1e-6);
    source->resume();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(source->isPaused());
    // With the 10 frames before the pause this makes 29; the next frame is the thirtieth and ends
    // the clip.
    frames(19);
    EXPECT_TRUE(source->isPlaying());
    frames(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayAgainRestartsFromTheStartOnOneVoice) {
    source->play();
    frames(20);
    source->play();
    EXPECT_EQ(source->time(), 0.0);
    EXPECT_EQ(backend().liveVoices(), 1u);
    // 49 frames after the first play, but 29 after the second: still playing shows that the
    // position really went back to the start.
    frames(29);
    EXPECT_TRUE(source->isPlaying());
    frames(1);
    EXPECT_FALSE(source->isPlaying());
    // The list keeps both starts, though just one voice was live at a time.
    ASSERT_EQ(backend().played().size(), 2u);
}

TEST_F(AudioSourceTest, PlayAfterPauseStartsOverUnpaused) {
    source->play();
    frames(10);
    source->pause();
    // Unlike resume, play drops the held position along with the pause.
    source->play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(source->isPaused());
    EXPECT_EQ(source->time(), 0.0);
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheMainVoice) {
    source->play();
    frames(5);
    source->playOneShot(AudioClip("quarter"));
    frames(5);
    source->playOneShot(AudioClip("quarter"), 0.5f);
    EXPECT_EQ(backend().liveVoices(), 3u);
    // The one-shots began at frames 5 and 10 and last 15 frames, so they end at frames 20 and 25.
    // The main voice goes on to frame 30.
    frames(10); // first one-shot: 15 frames = 0.25 s, ended
    EXPECT_EQ(backend().liveVoices(), 2u);
    frames(5); // second one-shot ended too
    EXPECT_EQ(backend().liveVoices(), 1u);
    EXPECT_TRUE(source->isPlaying()); // the main voice, 25 frames in
    const auto& played = backend().played();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].clip, "half");
    EXPECT_FALSE(played[0].oneShot);
    EXPECT_EQ(played[1].clip, "quarter");
    EXPECT_TRUE(played[1].oneShot);
    EXPECT_EQ(played[2].source, "Speaker");
    EXPECT_FLOAT_EQ(played[2].gain, 0.5f);
    // The back end stamps a start with its frame, and five frames lay between the two one-shots.
    EXPECT_EQ(played[1].frame + 5, played[2].frame);
}

TEST_F(AudioSourceTest, OneShotsAloneCountAsPlayingAndStopEndsThemAll) {
    for (int i = 0; i < 3; ++i)
        source->playOneShot(AudioClip("quarter"));
    EXPECT_TRUE(source->isPlaying());
    // No main voice exists here, so pause, resume and stop must act on the one-shots themselves.
    source->pause();
    EXPECT_TRUE(source->isPaused());
    source->resume();
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(backend().liveVoices(), 0u);
}

TEST_F(AudioSourceTest, SoundKeepsRealTimeWhenTheGameIsFrozen) {
    Time::setTimeScale(0);
    source->play();
    // Voices advance by real frame time: even at time scale 0, 30 frames use up the half second.
    frames(30);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, InactiveSourcePlaysNothingAndDeactivationStopsIt) {
    source->object().setActive(false);
    source->play();
    EXPECT_FALSE(source->isPlaying());
    // The play call was dropped before it reached the back end, not started and then stopped.
    EXPECT_TRUE(backend().played().empty());
    source->object().setActive(true);
    source->play();
    source->playOneShot(AudioClip("quarter"));
    // Deactivation ends the main voice and the one-shot alike.
    source->object().setActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(backend().liveVoices(), 0u);
}

TEST_F(AudioSourceTest, DestroyingTheObjectStopsItsVoices) {
    // A looping voice never ends by itself, so a count of zero can only come from the destruction.
    source->loop = true;
    source->play();
    world.destroyNow(source->object());
    EXPECT_EQ(backend().liveVoices(), 0u);
    // Runs the audio step with the source gone. The fixture's pointer must not be used after the
    // destruction.
    frames(2);
}

TEST_F(AudioSourceTest, PlayOnCreatePlaysEachTimeTheSourceBecomesActive) {
    SceneObject& obj = world.createObject("Ambience");
    // Inactive while it is set up, so that the clip and playOnCreate are in place before the first
    // activation.
    obj.setActive(false);
    auto& amb = obj.addComponent<AudioSource>();
    amb.clip = AudioClip("half");
    amb.playOnCreate = true;
    EXPECT_FALSE(amb.isPlaying());
    obj.setActive(true);
    EXPECT_TRUE(amb.isPlaying());
    obj.setActive(false);
    obj.setActive(true);
    EXPECT_TRUE(amb.isPlaying());
    // Two activations make two starts; the second does not continue the first voice.
    EXPECT_EQ(backend().played().size(), 2u);
}

TEST_F(AudioSourceTest, NoClipPlaysNothingQuietly) {
    CaptureSink sink;
    world.log().addSink(&sink);
    source->clip = AudioClip();
    source->play();
    // Having no clip is a normal state and logs no problem, unlike naming a clip that does not
    // exist.
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(sink.hasEngineProblems());
}

TEST_F(AudioSourceTest, MissingClipIsReportedOnce) {
    CaptureSink sink;
    world.log().addSink(&sink);
    source->playOneShot(AudioClip("no_such_clip"));
    source->playOneShot(AudioClip("no_such_clip"));
    EXPECT_FALSE(source->isPlaying());
    int errors = 0;
    for (const LogLine& l : sink.lines)
        errors += l.level == LogLevel::Error;
    // The second request for the same missing name fails silently, so a sound asked for often
    // cannot flood the log.
    EXPECT_EQ(errors, 1);
}

TEST_F(AudioSourceTest, OperationsAreReachableByName) {
    const TypeInfo& t = typeOf<AudioSource>();
    std::string error;
    ASSERT_TRUE(t.invoke(*source, "Play", Arg::none(), &error)) << error;
    EXPECT_TRUE(source->isPlaying());
    ASSERT_TRUE(t.invoke(*source, "Pause", Arg::none(), &error)) << error;
    EXPECT_TRUE(source->isPaused());
    ASSERT_TRUE(t.invoke(*source, "Resume", Arg::none(), &error)) << error;
    ASSERT_TRUE(t.invoke(*source, "Stop", Arg::none(), &error)) << error;
    EXPECT_FALSE(source->isPlaying());
    // The text argument is the clip's name, which the call by name turns into a clip.
    ASSERT_TRUE(t.invoke(*source, "PlayOneShot", Arg::ofText("quarter"), &error)) << error;
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, ReplacingTheBackEndStopsWhatPlayed) {
    AudioSource& other = world.createObject("Other").addComponent<AudioSource>();
    other.clip = AudioClip("half");
    source->play();
    source->playOneShot(AudioClip("quarter"));
    // Voice ids start over in the new back end, so the id the source held may now belong to the
    // other source's voice. If the source kept it, the stop below would silence the wrong sound.
    audio().setBackend(std::make_unique<NullAudioBackend>());
    other.play(); // takes the new back end's first voice id
    source->stop();
    EXPECT_TRUE(other.isPlaying());
    EXPECT_FALSE(source->isPlaying());
}

// ---- gain: source volume x mixer group x listener ----

TEST_F(AudioSourceTest, ListenerVolumeIsClampedAndScalesEveryVoice) {
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    source->volume = 0.8f;
    source->play();
    const VoiceId voice = backend().played().back().voice;
    frames(1);
    EXPECT_FLOAT_EQ(backend().gain(voice), 0.8f);
    AudioListener::setVolume(0.5f);
    // The listener volume reaches a running voice with the next frame: 0.8 x 0.5 = 0.4.
    frames(1);
    EXPECT_FLOAT_EQ(backend().gain(voice), 0.4f);
    AudioListener::setVolume(3.0f);
    // 3 is cut to 1 and -1 to 0; after the NaN the volume still reads 0.
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::setVolume(-1.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
    AudioListener::setVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
    frames(1);
    EXPECT_FLOAT_EQ(backend().gain(voice), 0.0f);
    EXPECT_TRUE(source->isPlaying()); // silent, still playing
}

TEST_F(AudioSourceTest, VolumeOutsideZeroToOneIsClampedForTheVoice) {
    source->volume = 4.0f;
    source->play();
    // Read from the record of the start, so the clamping has to happen at play and not first at
    // the next frame.
    EXPECT_FLOAT_EQ(backend().played().back().gain, 1.0f);
}

} // namespace
} // namespace bf::test

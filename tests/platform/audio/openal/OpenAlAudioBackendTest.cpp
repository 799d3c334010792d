// The OpenAL back end against OpenAL's file-writing driver: the device's mix goes to a WAV
// file, in real time, which is read back once the device is closed.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

#include "platform/app/CommandLine.h"
#include "platform/app/GameApp.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/WavReader.h"
#include "platform/audio/openal/OpenAlAudioBackend.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "support/TestDirs.h"

namespace bf::test {
namespace {

/// Points OpenAL at its wave driver and returns the file it writes, anew at each device
/// opened. OpenAL reads its settings once, when first used, so the file is one per process.
const std::string& waveDriverFile() {
    static const std::string wav = [] {
        const std::string dir = uniqueTempDir("wave");
        const std::string conf = dir + "alsoft.conf";
        std::ofstream(conf) << "[general]\ndrivers = wave\n[wave]\nfile = " << dir << "out.wav\n";
        ::setenv("ALSOFT_CONF", conf.c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "wave", 1);
        return dir + "out.wav";
    }();
    return wav;
}

ClipData readBack(const std::string& wav) {
    std::ifstream in(wav, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    ClipData clip;
    std::string error;
    EXPECT_TRUE(readWav(bytes, clip, error)) << error;
    return clip;
}

/// Seconds between the first and the last sample louder than -60 dB; 0 when silent.
double soundingSeconds(const ClipData& clip) {
    std::size_t first = clip.samples.size(), last = 0;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        if (std::fabs(clip.samples[i]) > 0.001f) {
            first = std::min(first, i);
            last = i;
        }
    }
    if (first > last) return 0;
    const auto frames =
        static_cast<double>((last - first) / static_cast<std::size_t>(clip.channels));
    return frames / clip.sampleRate;
}

/// Runs frames of real time until the source has played out (or two seconds pass).
void playOut(World& world, AudioSource& source) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    world.frame(1.0 / 60.0);
    while (source.isPlaying() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        world.frame(1.0 / 60.0);
    }
    // The driver writes what it mixed a period later; let it catch up with the silence.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

TEST(OpenAlAudioBackend, AClickIsWrittenForItsLengthAndTheListenerVolumeSilencesIt) {
    struct Case {
        float listener;
        bool heard;
    };
    for (const Case c : {Case{1.0f, true}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.listener);
        const std::string& wav = waveDriverFile();
        double clickSeconds = 0;
        {
            World world;
            std::string whyNot;
            auto backend = OpenAlAudioBackend::open(whyNot);
            ASSERT_TRUE(backend) << whyNot;
            audio().setBackend(std::move(backend));
            AudioListener::setVolume(c.listener);
            auto& source = world.createObject("Speaker").addComponent<AudioSource>();
            source.clip = AudioClip("ButtonClick");
            ASSERT_TRUE(audio().clip("ButtonClick"));
            clickSeconds = audio().clip("ButtonClick")->length();
            source.play();
            EXPECT_TRUE(source.isPlaying());
            playOut(world, source);
            EXPECT_FALSE(source.isPlaying());
            audio().setBackend(nullptr); // closes the device, which finishes the file
        }
        const ClipData written = readBack(wav);
        ASSERT_GT(written.sampleRate, 0);
        EXPECT_GE(written.length(), clickSeconds);
        if (c.heard) {
            EXPECT_NEAR(soundingSeconds(written), clickSeconds, 0.01);
        } else {
            EXPECT_EQ(soundingSeconds(written), 0.0);
        }
    }
}

ClipData tone(double seconds) {
    ClipData c;
    c.sampleRate = 22050;
    c.channels = 1;
    c.samples.resize(static_cast<std::size_t>(seconds * c.sampleRate));
    for (std::size_t i = 0; i < c.samples.size(); ++i)
        c.samples[i] = 0.5f * static_cast<float>(std::sin(i * 0.05));
    return c;
}

void waitReal(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

TEST(OpenAlAudioBackend, VoicesPauseResumeLoopAndStop) {
    waveDriverFile();
    std::string whyNot;
    auto backend = OpenAlAudioBackend::open(whyNot);
    ASSERT_TRUE(backend) << whyNot;
    VoiceRequest request;
    request.clip = std::make_shared<const ClipData>(tone(0.15));
    const VoiceId held = backend->start(request);
    request.loop = true;
    const VoiceId looped = backend->start(request);
    ASSERT_NE(held, kNoVoice);
    ASSERT_NE(looped, held);
    waitReal(0.05);
    backend->pause(held);
    EXPECT_EQ(backend->state(held), VoiceState::Paused);
    const double heldAt = backend->position(held);
    waitReal(0.25); // longer than the clip: the held voice waits, the looped one goes round
    backend->update(0.25);
    EXPECT_EQ(backend->state(held), VoiceState::Paused);
    EXPECT_EQ(backend->position(held), heldAt);
    EXPECT_EQ(backend->state(looped), VoiceState::Playing);
    backend->resume(held);
    EXPECT_EQ(backend->state(held), VoiceState::Playing);
    backend->setLoop(looped, false);
    waitReal(0.6); // what is left of both, with room for a busy machine
    backend->update(0.6);
    EXPECT_EQ(backend->state(held), VoiceState::Stopped); // played out
    EXPECT_EQ(backend->state(looped), VoiceState::Stopped);
    EXPECT_EQ(backend->liveVoices(), 0u);
    const VoiceId next = backend->start(request);
    backend->stop(next);
    EXPECT_EQ(backend->state(next), VoiceState::Stopped);
    backend->stop(next);                                  // an ended id is ignored
    EXPECT_EQ(backend->state(held), VoiceState::Stopped); // ids are never reused
}

TEST(OpenAlAudioBackend, TheGameInAWindowIsHeardThroughTheDevice) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display; the test command runs this under Xvfb";
    const std::string& wav = waveDriverFile();
    std::string error;
    auto cl = parseCommandLine({"--window", "320x180", "--prefs", "memory", "--scene", "Splash",
                                "--frames", "60", "--screenshot", uniqueTempDir() + "splash.png"},
                               error);
    ASSERT_TRUE(cl) << error;
    ASSERT_EQ(runGame(*cl, "Splash"), 0);
    const ClipData written = readBack(wav); // the splash music
    EXPECT_GT(soundingSeconds(written), 0.0);
}

} // namespace
} // namespace bf::test

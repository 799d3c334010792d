/*
 * Measures the splash screen's typing and its timed scene change by counting frames, and does the
 * same for the simpler TextTyper. A frame advances time by a sixtieth of a second, so a pause of
 * 0.1 s is 6 frames. The first frame only starts the waits, which is why many counts are one
 * higher than the plain product.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "frontend/Splash.h"
#include "frontend/TextTyper.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"

namespace bf {
namespace {

// 24 characters, where the leading space and the two line breaks count as letters: each takes its
// own pause and its own click.
const std::string kMessage = " LOADING\nPLEASE WAIT\n...";

class SplashTest : public testing::Test {
  protected:
    void SetUp() override {
        const std::string dir = testing::TempDir() + "splash_content";
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/MainMenu.scene.json")
            << R"({ "format": 1, "name": "MainMenu", "objects": [] })";
        std::filesystem::create_directories(dir + "/sounds");
        std::filesystem::copy_file(BF_SOURCE_DIR "/content/sounds/ButtonClick.clip.json",
                                   dir + "/sounds/ButtonClick.clip.json",
                                   std::filesystem::copy_options::overwrite_existing);
        world.scenes().setContentDir(dir);
    }
    Splash& build(float sceneTime) {
        SceneObject& o = world.createObject("Splash");
        o.setActive(false);
        auto& click = o.addComponent<AudioSource>();
        click.clip.name = "ButtonClick";
        auto& splash = o.addComponent<Splash>();
        splash.SceneTime = sceneTime;
        label = &world.createObject("Typed").addComponent<Text>();
        // This text must be replaced by the splash's own message; TextTyper, in contrast, types
        // what its label already holds.
        label->text = "as the scene wrote it";
        splash.textComp = label;
        o.setActive(true);
        return splash;
    }
    // Frames until the label first shows n letters of the message; -1 within `limit`.
    int framesUntilLetters(std::size_t n, int limit) {
        // Counts from the call, not from the start of the test. Only an exact prefix matches, so a
        // label that jumps past n letters ends in -1.
        for (int i = 1; i <= limit; ++i) {
            world.frame();
            if (label->text == kMessage.substr(0, n)) return i;
        }
        return -1;
    }
    std::size_t clicks() { return world.service<AudioSystem>().nullBackend()->played().size(); }

    World world;
    Text* label = nullptr;
};

TEST_F(SplashTest, TypesOneLetterATenthOfASecondApartWithAClickEach) {
    // Starting from frozen time shows that the splash sets the scale back itself; otherwise its
    // scaled waits would never end.
    Time::setTimeScale(0);
    Splash& splash = build(10);
    EXPECT_EQ(kMessage.size(), 24u);
    // Frame 1 starts the routines (time scale back to 1); the first letter comes 0.2 s later.
    EXPECT_EQ(framesUntilLetters(1, 100), 13);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(clicks(), 1u);
    EXPECT_EQ(framesUntilLetters(2, 100), 6);
    // The last letter: 0.2 + 23 x 0.1 s after the first frame.
    EXPECT_EQ(framesUntilLetters(24, 400), 22 * 6);
    EXPECT_EQ(clicks(), 24u);
    EXPECT_EQ(splash.letterPause, 0.1f);
}

TEST_F(SplashTest, LoadsTheMainMenuAfterSceneTime) {
    build(3);
    // 3 s are 180 frames, and the first frame only starts the wait, so the load falls on frame
    // 181.
    for (int i = 0; i < 180; ++i)
        world.frame();
    EXPECT_EQ(world.scenes().activeScene(), "");
    world.frame();
    EXPECT_EQ(world.scenes().activeScene(), "MainMenu");
}

// A wait of zero still takes a second frame. The first letter would come on frame 13, so the scene
// changes before a click is played.
TEST_F(SplashTest, NoSceneTimeLoadsAtOnceBeforeTheFirstLetter) {
    build(0);
    world.frame();
    world.frame();
    EXPECT_EQ(world.scenes().activeScene(), "MainMenu");
    EXPECT_EQ(clicks(), 0u);
}

TEST_F(SplashTest, TypingStandsStillWhileTimeIsFrozen) {
    build(10);
    // 1 + 12 frames to the first letter, then 6 for each of the next two, makes 25.
    EXPECT_EQ(framesUntilLetters(3, 100), 25);
    Time::setTimeScale(0);
    // 600 frames would be 10 s of running time, enough to reach SceneTime as well. The unchanged
    // scene shows that both waits follow the time scale.
    for (int i = 0; i < 600; ++i)
        world.frame();
    EXPECT_EQ(label->text, kMessage.substr(0, 3));
    EXPECT_EQ(world.scenes().activeScene(), "");
    Time::setTimeScale(1);
    EXPECT_EQ(framesUntilLetters(4, 100), 6);
}

// Unlike the splash, the typer shows its first letter on the first frame. The object carries an
// audio source with a clip to prove that it is left unused.
TEST(TextTyperTest, TypesTheLabelsOwnTextWithoutASound) {
    World world;
    SceneObject& o = world.createObject("Tagline");
    o.setActive(false);
    auto& label = o.addComponent<Text>();
    label.text = "Lift";
    o.addComponent<AudioSource>().clip.name = "ButtonClick";
    auto& typer = o.addComponent<TextTyper>();
    typer.letterPause = 0.5f;
    o.setActive(true);
    world.frame();
    EXPECT_EQ(label.text, "L");
    int frames = 0;
    // The limit of 100 keeps a typer that never advances from hanging the test; the expected 30
    // frames are the 0.5 s pause.
    while (label.text == "L" && frames < 100) {
        world.frame();
        ++frames;
    }
    EXPECT_EQ(label.text, "Li");
    EXPECT_EQ(frames, 30);
    // The last two letters need 60 frames; the remaining ones show that the finished text stays as
    // it is.
    for (int i = 0; i < 100; ++i)
        world.frame();
    EXPECT_EQ(label.text, "Lift");
    EXPECT_TRUE(world.service<AudioSystem>().nullBackend()->played().empty());
}

} // namespace
} // namespace bf

// The sound test as the game ships it: each key walks its family's thirty clips in turn and
// wraps, and a key pressed while its family runs plays nothing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "demo/Demo.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/input/Key.h"
#include "platform/scene/SceneManager.h"

namespace bf {
namespace {

// Drives the loaded Demo scene with injected key presses and judges it by what the null audio
// backend recorded. SetUp loads the scene, runs a frame, finds the Demo component among the
// world's objects and fetches the backend; its assertions end a test early if either pointer is
// missing. A test then clears the record, presses and waits with tap() and seconds(), and compares
// played(), which leaves out clips started by other sources.
class DemoTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(world.scenes().loadNow("Demo")) << world.scenes().lastError();
        world.frame();
        for (SceneObject* o : world.allObjects()) {
            if (Demo* d = o->getComponent<Demo>()) demo = d;
        }
        ASSERT_NE(demo, nullptr);
        backend = dynamic_cast<NullAudioBackend*>(&world.service<AudioSystem>().backend());
        ASSERT_NE(backend, nullptr);
    }
    /// Down for one frame, up for the next.
    void tap(Key key) {
        InputService& input = world.service<InputService>();
        input.injectKeyDown(key);
        input.injectKeyUp(key);
        world.frame();
    }
    void seconds(double s) {
        // The product is cut to whole frames: 0.05 s gives 3 frames and 1.2 s gives 72.
        for (int i = 0; i < static_cast<int>(s * 60); ++i)
            world.frame();
    }
    /// The clips the demo's source started, in order.
    std::vector<std::string> played() const {
        std::vector<std::string> clips;
        for (const auto& r : backend->played()) {
            if (r.source == demo->audioSource->object().name()) clips.push_back(r.clip);
        }
        return clips;
    }
    static std::string clip(const std::string& family, int n) {
        // Numbers below ten are padded to two digits, so coin and 7 give demo/coin_07.
        return "demo/" + family + (n < 10 ? "_0" : "_") + std::to_string(n);
    }

    World world;
    Demo* demo = nullptr;
    NullAudioBackend* backend = nullptr;
};

TEST_F(DemoTest, EachFamilyWalksItsThirtyClipsAndWrapsToTheFirst) {
    struct Case {
        Key key;
        const char* family;
        double pause; // long enough for the family's run to end
    };
    const Case cases[] = {
        {Key::Digit1, "jump", 1.2},     {Key::Digit2, "powerup", 0.8},
        {Key::Digit3, "gameover", 2.1}, {Key::Digit4, "laser", 0.05},
        {Key::Digit5, "coin", 0.5},     {Key::Digit6, "explosion", 1.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        backend->clearPlayed();
        // Press 31 is the one that has to wrap. A press landing inside a run would play nothing
        // and leave the list short, so the pauses matter.
        for (int press = 0; press < 31; ++press) {
            tap(c.key);
            seconds(c.pause);
        }
        std::vector<std::string> want;
        for (int n = 1; n <= 30; ++n)
            want.push_back(clip(c.family, n));
        want.push_back(clip(c.family, 1));
        EXPECT_EQ(played(), want);
    }
}

TEST_F(DemoTest, AKeyPressedWhileItsFamilyRunsPlaysNothing) {
    struct Case {
        Key key;
        // A pointer to member lets each row name the flag that belongs to its key.
        const bool Demo::*running;
    };
    const Case cases[] = {{Key::Digit2, &Demo::aniPowerUp},
                          {Key::Digit3, &Demo::aniGameOver},
                          {Key::Digit5, &Demo::aniCoin},
                          {Key::Digit6, &Demo::aniExplosion}};
    for (const Case& c : cases) {
        backend->clearPlayed();
        tap(c.key);
        // Unless the run is under way here, the second tap would not test a blocked press.
        ASSERT_TRUE(demo->*c.running);
        tap(c.key);
        EXPECT_EQ(played().size(), 1u);
        // This outlasts the longest pause used above, 2.1 s, so the run is over before its flag is
        // read.
        seconds(2.5);
        EXPECT_FALSE(demo->*c.running);
    }
}

} // namespace
} // namespace bf

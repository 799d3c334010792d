/*
 * Checks a loading screen that shows itself, waits a given number of scaled seconds and then
 * switches scene. The fixture writes two scenes that differ only in name, each with the screen
 * inactive under a canvas, and loads the first. Tests call LoadScene and count frames of a
 * sixtieth of a second until the active scene's name changes.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "frontend/LoadingCustomTime.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"

namespace bf {
namespace {

class LoadingCustomTimeTest : public testing::Test {
  protected:
    void SetUp() override {
        dir = testing::TempDir() + "loading_content";
        std::filesystem::create_directories(dir);
        for (const char* name : {"Here", "There"}) {
            std::ofstream(dir + "/" + name + ".scene.json")
                << R"({ "format": 1, "name": ")" << name << R"(", "objects": [
                   { "name": "Canvas", "components": [], "children": [
                     { "name": "Loading", "active": false,
                       "components": [ { "type": "LoadingCustomTime" } ] } ] } ] })";
        }
        world.scenes().setContentDir(dir);
        ASSERT_TRUE(world.scenes().loadNow("Here"));
        // The object is inactive in the file, so LoadScene itself has to show it. The pointer
        // belongs to the scene Here and is meant for use only until There is loaded.
        loading = world.findByPath("/Canvas/Loading");
        ASSERT_NE(loading, nullptr);
    }
    LoadingCustomTime& screen() { return *loading->getComponent<LoadingCustomTime>(); }
    // Frames until the scene changes; -1 when it does not within `limit`.
    int framesUntilLoaded(int limit) {
        for (int i = 1; i <= limit; ++i) {
            world.frame();
            if (world.scenes().activeScene() == "There") return i;
        }
        return -1;
    }

    World world;
    std::string dir;
    SceneObject* loading = nullptr;
};

TEST_F(LoadingCustomTimeTest, ShowsAtOnceAndLoadsAfterTheWait) {
    screen().LoadScene("There", 2);
    EXPECT_TRUE(loading->activeInHierarchy());
    EXPECT_EQ(framesUntilLoaded(200), 120);
}

TEST_F(LoadingCustomTimeTest, WaitIsInScaledTime) {
    struct Case {
        float scale;
        int frames;
    };
    // The expected count is 2 × 60 / scale, which gives 120, 480 and 60. One frame either way
    // allows for rounding in the summed frame times.
    for (Case c : {Case{1.0f, 120}, Case{0.25f, 480}, Case{2.0f, 60}}) {
        World w;
        w.scenes().setContentDir(dir);
        ASSERT_TRUE(w.scenes().loadNow("Here"));
        Time::setTimeScale(c.scale);
        w.findByPath("/Canvas/Loading")->getComponent<LoadingCustomTime>()->LoadScene("There", 2);
        int n = 0;
        while (w.scenes().activeScene() != "There" && n < 1000) {
            w.frame();
            ++n;
        }
        EXPECT_NEAR(n, c.frames, 1) << "scale " << c.scale;
    }
}

TEST_F(LoadingCustomTimeTest, FrozenTimeHoldsTheLoadUntilPlayResumes) {
    Time::setTimeScale(0);
    screen().LoadScene("There", 2);
    EXPECT_TRUE(loading->activeInHierarchy());
    EXPECT_EQ(framesUntilLoaded(600), -1);
    Time::setTimeScale(1);
    // The full 120 frames are still needed, so none of the wait ran down during the 600 frozen
    // ones.
    EXPECT_EQ(framesUntilLoaded(200), 120);
}

TEST_F(LoadingCustomTimeTest, TheFirstOfTwoLoadsToFinishWins) {
    screen().LoadScene("There", 1);
    screen().LoadScene("Here", 3);
    EXPECT_EQ(framesUntilLoaded(300), 60);
    // The second load would be due at frame 180. The 60 frames already run and these 200 go past
    // it, so remaining in There shows that the pending wait does not survive the scene change.
    for (int i = 0; i < 200; ++i)
        world.frame();
    EXPECT_EQ(world.scenes().activeScene(), "There");
}

} // namespace
} // namespace bf

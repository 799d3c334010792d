/*
 * Checks a tween that carries an object to an end point in one or more arcs and then calls back.
 * Each test starts a tween on a single part, steps the world by a counted number of frames and
 * compares position, running state and callback count. The counts rest on 60 frames per second of
 * scaled time, so 0.5 s takes 30 frames at time scale 1. Other tests cover what cuts a tween
 * short: a replacement, a stop, or the destruction of the part or the callback's owner.
 */
#include "platform/animation/JumpTween.h"
#include "AnimTestSupport.h"

namespace bf::test {
namespace {

class JumpTweenTest : public testing::Test {
  protected:
    JumpTweenTest() : part(world.createObject("Part")) { part.transform().setPosition({0, 1, 0}); }
    Vec3 at() const { return part.transform().position(); }

    // Must stay declared before part, which the constructor initialises from it.
    World world;
    SceneObject& part;
    int done = 0;
};

struct Scale {
    float timeScale;
    int framesToEnd; // 0.5 s of scaled time
};

class JumpTimingTest : public JumpTweenTest, public testing::WithParamInterface<Scale> {};

TEST_P(JumpTimingTest, EndsExactlyAtTheEndPointAfterItsScaledDuration) {
    Time::setTimeScale(GetParam().timeScale);
    const Vec3 end{3.25f, 1.1f, -0.7f};
    JumpTween::start(part, end, 0.5f, 1, 0.5f, [this] { ++done; });
    // Half the frames bring the part to the middle of the line, where y is halfway between 1 and
    // 1.1 and the hop adds its full height of 0.5. One frame is then held back, so that the
    // landing and the callback are pinned to the exact last frame.
    frames(world, GetParam().framesToEnd / 2);
    EXPECT_NEAR(at().x, 3.25f / 2, 1e-4);
    EXPECT_NEAR(at().y, 1.05f + 0.5f, 1e-4); // the peak, above the straight line
    frames(world, GetParam().framesToEnd / 2 - 1);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(JumpTween::isRunning(part));
    EXPECT_NE(at(), end);
    world.frame();
    EXPECT_EQ(at(), end);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(JumpTween::isRunning(part));
    frames(world, 10);
    EXPECT_EQ(at(), end);
    EXPECT_EQ(done, 1);
}

INSTANTIATE_TEST_SUITE_P(Scales, JumpTimingTest,
                         testing::Values(Scale{1.0f, 30}, Scale{0.5f, 60}, Scale{0.25f, 120}));

TEST_F(JumpTweenTest, StandsStillAtTimeScaleZeroAndGoesOnAfterwards) {
    world.frame();
    Time::setTimeScale(0);
    JumpTween::start(part, {2, 1, 0}, 0.5f, 1, 0.5f, [this] { ++done; });
    // Frames at scale zero must use up none of the 0.5 s, so the full 30 frames are still needed
    // afterwards.
    frames(world, 200);
    EXPECT_EQ(at(), Vec3(0, 1, 0));
    EXPECT_EQ(done, 0);
    Time::setTimeScale(1);
    frames(world, 29);
    EXPECT_EQ(done, 0);
    world.frame();
    EXPECT_EQ(at(), Vec3(2, 1, 0));
    EXPECT_EQ(done, 1);
}

TEST_F(JumpTweenTest, HopsRiseAndLandOnTheLine) {
    // Two hops of height 1 share one second, so each lasts 30 frames. The first peaks at frame 15
    // and touches the line at frame 30, with x at 2 of 4.
    JumpTween::start(part, {4, 1, 0}, 1.0f, 2, 1.0f);
    frames(world, 15); // a quarter: top of the first hop
    EXPECT_NEAR(at().y, 2.0f, 1e-4);
    frames(world, 15); // half way: between hops
    EXPECT_NEAR(at().y, 1.0f, 1e-4);
    EXPECT_NEAR(at().x, 2.0f, 1e-4);
}

TEST_F(JumpTweenTest, NewTweenReplacesTheRunningOne) {
    int first = 0;
    JumpTween::start(part, {3, 1, 0}, 0.5f, 1, 0.5f, [&] { ++first; });
    frames(world, 10);
    JumpTween::start(part, {0, 1, 5}, 0.5f, 1, 0.5f, [this] { ++done; });
    // The new tween gets its own full 30 frames, and the 10 already spent do not count. The
    // replaced tween's callback must not run, even long after its time would have been up.
    frames(world, 29);
    EXPECT_EQ(done, 0);
    world.frame();
    EXPECT_EQ(at(), Vec3(0, 1, 5));
    EXPECT_EQ(done, 1);
    frames(world, 60);
    EXPECT_EQ(first, 0);
}

TEST_F(JumpTweenTest, EndsWithItsObject) {
    JumpTween::start(part, {3, 1, 0}, 0.5f, 1, 0.5f, [this] { ++done; });
    frames(world, 5);
    // The part reference dangles from here on, so only the counter may be checked.
    world.destroyNow(part);
    frames(world, 60);
    EXPECT_EQ(done, 0);
}

TEST_F(JumpTweenTest, CallbackOfADestroyedOwnerIsSkipped) {
    SceneObject& starter = world.createObject("Starter");
    auto& owner = starter.addComponent<TestGroup>();
    // The tween moves part but is given owner as the component its callback depends on. Destroying
    // the starter must drop only the callback, and the part still lands.
    JumpTween::start(part, {3, 1, 0}, 0.5f, 1, 0.5f, owner, [&owner] { owner.alpha = 0; });
    frames(world, 5);
    world.destroyNow(starter);
    frames(world, 60); // the owner's memory is gone by now
    EXPECT_EQ(at(), Vec3(3, 1, 0));
    EXPECT_FALSE(JumpTween::isRunning(part));
}

TEST_F(JumpTweenTest, DoneCallbackMayChainAnotherJump) {
    JumpTween::start(part, {1, 1, 0}, 0.2f, 1, 0.5f, [this] {
        ++done;
        // Starts a tween on the same part from inside the callback of the one just ending, so
        // ending the first must not remove the second. Each takes 12 frames, and 60 leave ample
        // room for both.
        JumpTween::start(part, {1, 1, 1}, 0.2f, 1, 0.5f, [this] { ++done; });
    });
    frames(world, 60);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(at(), Vec3(1, 1, 1));
}

TEST_F(JumpTweenTest, StopLeavesTheObjectWhereItIs) {
    JumpTween::start(part, {3, 1, 0}, 0.5f, 1, 0.5f, [this] { ++done; });
    frames(world, 15);
    Vec3 mid = at();
    // Halfway through, the part is at the top of its hop, so it must stay in the air at (1.5, 1.5,
    // 0) instead of dropping to the line or jumping to the end.
    JumpTween::stop(part);
    frames(world, 30);
    EXPECT_EQ(at(), mid);
    EXPECT_EQ(done, 0);
}

} // namespace
} // namespace bf::test

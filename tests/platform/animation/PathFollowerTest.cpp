/*
 * Checks a component that moves its object along a list of points, either by playing over time or
 * by being sent to a given second. Tests build a follower through make, then step frames or call
 * goToSeconds, and compare the position and the number of end calls. Most use a straight line from
 * x = 0 to 10, so x shows directly how far a run has come. Settings that make does not take are
 * written after it returns with play set to false, and start is called only then. The end call
 * arrives through a code hook or through a binding in a scene file.
 */
#include <cmath>

#include "AnimTestSupport.h"
#include "platform/animation/PathFollower.h"
#include "platform/scene/SceneManager.h"

namespace bf::test {
namespace {

/// Counts end-of-path calls that arrive through a scene binding.
class EndCounter : public Component {
  public:
    int ends = 0;
    // Registers the operation under the name that the onEnd binding in the scene file uses to
    // reach it.
    static void describe(Describe<EndCounter>& d) { d.op("PathEnded", &EndCounter::PathEnded); }
    void PathEnded() { ++ends; }
};
BF_COMPONENT(EndCounter)

class PathFollowerTest : public testing::Test {
  protected:
    // Built inactive, so that fields are in place before the follower starts.
    PathFollower& make(std::vector<Vec3> pts, float duration, int loops = 0, bool play = true) {
        SceneObject& obj = world.createObject("Trolley");
        obj.setActive(false);
        auto& f = obj.addComponent<PathFollower>();
        f.points = std::move(pts);
        f.duration = duration;
        f.loops = loops;
        f.playOnStart = play;
        f.onPathEnd = [this] { ++ends; };
        // Activation comes last, after the points, timing and hook are set. Activating earlier
        // would let the follower start with its fields not yet filled in.
        obj.setActive(true);
        return f;
    }
    static Vec3 at(const PathFollower& f) { return f.object().transform().position(); }

    World world;
    int ends = 0;
};

const std::vector<Vec3> kLine = {{0, 0, 0}, {10, 0, 0}};

TEST_F(PathFollowerTest, EndHookRunsOnceWhenPlayingReachesTheEnd) {
    auto& f = make(kLine, 1);
    frames(world, 30);
    EXPECT_NEAR(at(f).x, 5.0f, 1e-4);
    // Frame 59 of 60 must still be playing, so the end falls on the frame that completes the full
    // second.
    frames(world, 29);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(f.isPlaying());
    world.frame();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(at(f), Vec3(10, 0, 0));
    EXPECT_FALSE(f.isPlaying());
    frames(world, 60);
    EXPECT_EQ(ends, 1);
}

TEST_F(PathFollowerTest, EndHookRunsWhenGoingToTheEndAndAgainOnlyAfterLeavingIt) {
    auto& f = make(kLine, 2, 0, false);
    // Starting and then pausing readies the path without letting frames move it, so that
    // goToSeconds alone sets the position.
    f.start();
    f.pause();
    f.goToSeconds(1);
    EXPECT_EQ(at(f), Vec3(5, 0, 0));
    EXPECT_EQ(ends, 0);
    f.goToSeconds(2);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(f.isAtEnd());
    f.goToSeconds(2); // held at the end, as a driver clamping to the end does each frame
    f.goToSeconds(7); // clamped to the end
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(f.elapsedSeconds(), 2.0);
    // Leaving the end arms the hook again, so the next arrival counts as a second end. Times below
    // zero clamp to the start.
    f.goToSeconds(1.5f);
    f.goToSeconds(2);
    EXPECT_EQ(ends, 2);
    f.goToSeconds(-3);
    EXPECT_EQ(at(f), Vec3(0, 0, 0));
    frames(world, 30);
    EXPECT_EQ(at(f), Vec3(0, 0, 0)); // paused: going to a time does not play
}

struct LoopCase {
    int loops;
    bool pingPong;
    double full;
    float atSeconds;
    float expectX;
};

// The last three fields of a case are the expected full duration, the time to go to and the x
// expected there, on a line that takes one second per run.
class PathLoopTest : public PathFollowerTest, public testing::WithParamInterface<LoopCase> {};

TEST_P(PathLoopTest, FullDurationAndPositionAcrossRuns) {
    const LoopCase& c = GetParam();
    auto& f = make(kLine, 1, c.loops, false);
    f.pingPong = c.pingPong;
    f.start();
    EXPECT_EQ(f.fullDuration(), c.full);
    f.pause();
    f.goToSeconds(c.atSeconds);
    EXPECT_NEAR(at(f).x, c.expectX, 1e-4);
}

// Loop counts 0 and 1 both mean a single run, and -1 never ends. At 1.25 s the second run is a
// quarter done: x is 2.5 when it restarts, but 7.5 when ping-pong runs it backwards. Two ping-pong
// runs finish back at 0, while three plain runs finish at 10 and do not wrap to the start. At
// 41.75 s the run with index 41 is odd, so ping-pong gives 2.5 instead of 7.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathLoopTest,
    testing::Values(LoopCase{0, false, 1, 0.25f, 2.5f}, LoopCase{1, false, 1, 1.0f, 10},
                    LoopCase{3, false, 3, 1.25f, 2.5f}, LoopCase{3, true, 3, 1.25f, 7.5f},
                    LoopCase{2, true, 2, 2.0f, 0}, LoopCase{3, false, 3, 3.0f, 10},
                    LoopCase{-1, false, INFINITY, 41.75f, 7.5f},
                    LoopCase{-1, true, INFINITY, 41.75f, 2.5f}));

TEST_F(PathFollowerTest, FiniteLoopsEndOnceAfterTheLastRun) {
    make(kLine, 0.5f, 3);
    // Three runs of 0.5 s take 90 frames, and the ends of the first two must not call the hook.
    frames(world, 89);
    EXPECT_EQ(ends, 0);
    world.frame();
    EXPECT_EQ(ends, 1);
}

TEST_F(PathFollowerTest, EndlessPathNeverEnds) {
    auto& f = make(kLine, 0.5f, -1);
    frames(world, 600);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(f.isPlaying());
    EXPECT_NEAR(at(f).x, 0.0f, 1e-3); // 10 s is a whole number of runs
}

TEST_F(PathFollowerTest, PauseHoldsThePositionUntilPlayResumes) {
    auto& f = make(kLine, 1);
    frames(world, 15);
    f.pause();
    frames(world, 45);
    EXPECT_NEAR(at(f).x, 2.5f, 1e-4);
    f.play();
    // 15 frames were played before the pause, so 45 remain. The paused frames do not count towards
    // the duration.
    frames(world, 44);
    EXPECT_EQ(ends, 0);
    world.frame();
    EXPECT_EQ(ends, 1);
}

TEST_F(PathFollowerTest, TimedPauseResumesByItself) {
    auto& f = make(kLine, 1);
    frames(world, 15);
    f.pauseFor(0.5f);
    // The pause of 0.5 s covers these 30 frames. The next 15 bring the played time to 30 frames,
    // which is x = 5.
    frames(world, 30);
    EXPECT_NEAR(at(f).x, 2.5f, 1e-4);
    frames(world, 15);
    EXPECT_NEAR(at(f).x, 5.0f, 1e-4);
}

TEST_F(PathFollowerTest, FrozenAtTimeScaleZero) {
    auto& f = make(kLine, 1);
    frames(world, 15);
    Time::setTimeScale(0);
    frames(world, 100);
    EXPECT_NEAR(at(f).x, 2.5f, 1e-4);
    EXPECT_EQ(ends, 0);
}

TEST_F(PathFollowerTest, SmoothCurvePassesThroughItsPointsAtConstantSpeed) {
    auto& f = make({{0, 0, 0}, {5, 5, 0}, {10, 0, 0}}, 1, 0, false);
    f.curve = "smooth";
    f.start();
    // The middle point is reached at half time only if time maps to distance along the curve. The
    // two straight legs are sqrt(50) each, and a curve through the same points must be longer.
    f.goToSeconds(0.5f); // symmetric: the middle point is half way along
    EXPECT_NEAR(at(f).x, 5.0f, 1e-3);
    EXPECT_NEAR(at(f).y, 5.0f, 1e-3);
    f.goToSeconds(1);
    EXPECT_EQ(at(f), Vec3(10, 0, 0));
    EXPECT_GT(f.pathLength(), 2 * std::sqrt(50.0f)); // the curve bulges past the straight legs
}

TEST_F(PathFollowerTest, ClosedPathReturnsToItsStartAndFacesAlong) {
    auto& f = make({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, 4, 0, false);
    f.closed = true;
    f.faceAlong = true;
    f.start();
    // Closing the path adds a fourth side, making 16 units in 4 s, or 4 units per second. At 3.5 s
    // the follower has covered 14, which is 2 into the side from (0, 0, 4) back to the start.
    f.goToSeconds(0.5f);
    EXPECT_NEAR(f.object().transform().forward().x, 1.0f, 1e-5);
    f.goToSeconds(3.5f); // on the closing leg, heading back along -z
    EXPECT_NEAR(at(f).z, 2.0f, 1e-4);
    EXPECT_NEAR(f.object().transform().forward().z, -1.0f, 1e-5);
    f.goToSeconds(4);
    EXPECT_EQ(at(f), Vec3(0, 0, 0));
    EXPECT_EQ(ends, 1);
}

TEST_F(PathFollowerTest, SceneFileWithPointsRootAndAnEndBinding) {
    std::string path = ownTempDir() + "path_scene.scene.json";
    // The path points come from the children of the object that pointsRoot refers to by id, and
    // the end call goes to a component on another object. The run of 0.5 s ends after 30 frames.
    writeFile(path, R"({ "format": 1, "name": "P", "objects": [
      { "name": "GameManager", "id": "gm", "components": [ { "type": "EndCounter" } ] },
      { "name": "Points", "id": "pts", "children": [
          { "name": "P0", "position": [0, 0, 0] }, { "name": "P1", "position": [0, 0, 6] } ] },
      { "name": "Belt", "components": [ { "type": "PathFollower", "fields": {
          "pointsRoot": "#pts", "duration": 0.5, "loops": 0, "curve": "linear",
          "onEnd": [ { "target": "#gm", "component": "EndCounter", "op": "PathEnded" } ] } } ] } ] })");
    ASSERT_TRUE(world.scenes().loadFileNow(path)) << world.scenes().lastError();
    auto* counter = world.findObject("GameManager")->getComponent<EndCounter>();
    frames(world, 30);
    EXPECT_EQ(counter->ends, 1);
    EXPECT_EQ(world.findObject("Belt")->transform().position(), Vec3(0, 0, 6));
}

TEST_F(PathFollowerTest, StartedThenPausedStandsAtTheStartUntilDriven) {
    auto& f = make(kLine, 2);
    world.frame();
    f.start();
    f.pause();
    frames(world, 60);
    EXPECT_EQ(at(f), Vec3(0, 0, 0));
    float progress = 0;
    // 150 frames add up to about 2.5 s on a path of 2 s, so the driver keeps sending the clamped
    // end time for the last half second. The hook must still run only once.
    for (int i = 0; i < 150; ++i) { // a driver writing the position each frame, clamped
        progress = std::min(progress + Time::frameTime(), static_cast<float>(f.fullDuration()));
        f.goToSeconds(progress);
        world.frame();
    }
    EXPECT_EQ(at(f), Vec3(10, 0, 0));
    EXPECT_EQ(ends, 1);
}

} // namespace
} // namespace bf::test

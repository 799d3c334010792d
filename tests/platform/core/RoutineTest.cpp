/*
 * Checks when a component's routine resumes after a wait, in what order routines resume, and what
 * ends them early. Each test steps its own World one frame at a time, starts coroutines through
 * their component, and then compares recorded frame numbers or counters with the expected ones.
 * The expected numbers rest on the default frame length of 1/60 s.
 */
#include <gtest/gtest.h>

#include "Probe.h"

namespace bf::test {
namespace {

struct Waiter : Component {
    // Stays -1 until the wait has ended, then holds the number of the frame it ended in.
    int resumedAt = -1;
    double seconds = 1;
    bool real = false;
    Routine wait() {
        if (real)
            co_await waitRealSeconds(seconds);
        else
            co_await waitSeconds(seconds);
        resumedAt = static_cast<int>(Time::frameCount());
    }
};

// Gives the number of frames from the start of the wait to its end, or -1 if it has not ended
// after limit frames. The wait starts in frame 1, so a resume in frame 61 gives 60.
int framesUntilResume(float scale, bool real, int limit = 1000) {
    World world;
    Time::setTimeScale(scale);
    auto& w = world.createObject("w").addComponent<Waiter>();
    w.real = real;
    world.frame(); // frame 1 starts the wait
    w.startRoutine(w.wait());
    for (int i = 0; i < limit && w.resumedAt < 0; ++i)
        world.frame();
    return w.resumedAt < 0 ? -1 : w.resumedAt - 1;
}

TEST(RoutineTest, ScaledWaitFollowsTheTimeScale) {
    struct Case {
        float scale;
        bool real;
        int frames;
    };
    // One second is 60 frames at scale 1, 240 at 0.25 and 30 at 2. At scale 0 a scaled wait never
    // ends, while a real one still takes 60 frames.
    for (Case c : {Case{1.0f, false, 60}, Case{0.25f, false, 240}, Case{0.0f, false, -1},
                   Case{0.0f, true, 60}, Case{0.25f, true, 60}, Case{2.0f, false, 30}}) {
        EXPECT_EQ(framesUntilResume(c.scale, c.real), c.frames)
            << "scale " << c.scale << (c.real ? " real" : " scaled");
    }
}

TEST(RoutineTest, AWaitNeverResumesInItsOwnFrame) {
    World world;
    struct Zero : Component {
        std::vector<std::int64_t> frames;
        Routine run() {
            frames.push_back(Time::frameCount());
            co_await waitSeconds(0);
            frames.push_back(Time::frameCount());
            co_await nextFrame();
            frames.push_back(Time::frameCount());
        }
        void onFrame() override {
            // run() records a frame number before its first wait, so the list is no longer empty
            // and the routine is started just once.
            if (frames.empty()) startRoutine(run());
        }
    };
    auto& z = world.createObject("z").addComponent<Zero>();
    for (int i = 0; i < 4; ++i)
        world.frame();
    EXPECT_EQ(z.frames, (std::vector<std::int64_t>{1, 2, 3}));
}

TEST(RoutineTest, DeactivationAndDestructionEndRoutinesAndDelayedCalls) {
    World world;
    journal().clear();
    SceneObject& obj = world.createObject("o");
    auto& probe = obj.addComponent<Probe>();
    probe.label = "p";
    auto& w = obj.addComponent<Waiter>();
    world.frame();
    w.startRoutine(w.wait());
    probe.callLater("Bump", 0.5f);
    EXPECT_TRUE(probe.isCallPending("Bump"));
    // No frame runs between off and on, so deactivation itself has to end the wait and the delayed
    // call, and reactivation must not bring them back.
    obj.setActive(false);
    obj.setActive(true);
    // 90 frames are 1.5 s, longer than both the 1 s wait and the 0.5 s call.
    for (int i = 0; i < 90; ++i)
        world.frame();
    EXPECT_EQ(w.resumedAt, -1);
    EXPECT_EQ(probe.count, 0);
    EXPECT_EQ(world.scheduler().sleeping(), 0u);

    // The same component can use delayed calls again after reactivation: 0.5 s is 30 frames, and
    // 31 are run.
    probe.callLater("Bump", 0.5f);
    for (int i = 0; i < 31; ++i)
        world.frame();
    EXPECT_EQ(probe.count, 1);

    w.startRoutine(w.wait());
    // From here on only the scheduler is read, not obj or its components.
    world.destroyNow(obj);
    for (int i = 0; i < 90; ++i)
        world.frame();
    EXPECT_EQ(world.scheduler().sleeping(), 0u);
}

TEST(RoutineTest, DueRoutinesResumeInStartOrder) {
    World world;
    std::vector<int> order;
    struct Tag : Component {
        std::vector<int>* out = nullptr;
        Routine run(int id, double s) {
            co_await waitSeconds(s);
            out->push_back(id);
        }
    };
    auto& t = world.createObject("t").addComponent<Tag>();
    t.out = &order;
    world.frame();
    // With frames of about 0.0167 s, 0.02 s is reached in the second frame, and both 0.04 s and
    // 0.05 s in the third. There the start order puts 1 before 3, although 3 has the shorter wait.
    t.startRoutine(t.run(1, 0.05));
    t.startRoutine(t.run(2, 0.02));
    t.startRoutine(t.run(3, 0.04));
    for (int i = 0; i < 10; ++i)
        world.frame();
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3})); // 2 alone first, then 1 and 3 due together
}

TEST(RoutineTest, StopRoutineFromInsideItselfIsSafe) {
    World world;
    struct Self : Component {
        RoutineId id;
        int after = 0;
        Routine run() {
            co_await nextFrame();
            // The coroutine is executing at this point and may not be destroyed until it is
            // suspended, so the stop has to take effect at the next wait, which then never
            // resumes.
            stopRoutine(id);
            co_await nextFrame();
            ++after;
        }
    };
    auto& s = world.createObject("s").addComponent<Self>();
    world.frame();
    // run() reads id only after its first wait, when this assignment has already been made.
    s.id = s.startRoutine(s.run());
    for (int i = 0; i < 5; ++i)
        world.frame();
    EXPECT_EQ(s.after, 0);
    EXPECT_FALSE(world.scheduler().isRunning(s.id));
}

} // namespace
TEST(RoutineTest, ASlotTakenAgainWakesOnlyTheNewRoutineAndTheOldIdStaysEnded) {
    World world;
    struct Counter : Component {
        int a = 0, b = 0;
        Routine count(int* n) {
            for (;;) {
                co_await nextFrame();
                ++*n;
            }
        }
    };
    auto& c = world.createObject("c").addComponent<Counter>();
    world.frame();
    RoutineId first = c.startRoutine(c.count(&c.a));
    world.frame();
    EXPECT_EQ(c.a, 1);
    // Stopped while its wake-up is queued; the next routine is given the same slot.
    c.stopRoutine(first);
    RoutineId second = c.startRoutine(c.count(&c.b));
    for (int i = 0; i < 3; ++i)
        world.frame();
    EXPECT_EQ(c.a, 1);
    // One count for each of the three frames. A leftover wake-up of the first routine that reached
    // the shared slot would resume the second one once too often.
    EXPECT_EQ(c.b, 3);
    EXPECT_FALSE(world.scheduler().isRunning(first));
    EXPECT_TRUE(world.scheduler().isRunning(second));
}

} // namespace bf::test

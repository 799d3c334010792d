/*
 * Checks when a component may start routines and delayed calls, what a routine id still means
 * after its routine has ended, and how a component pool reuses memory. Time moves only when a test
 * calls frame on its World, so a routine's progress shows in the counter it raises after its wait.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/core/ComponentPool.h"

namespace bf::test {
namespace {

struct Sleeper : Component {
    int woke = 0;
    Routine nap() {
        co_await nextFrame();
        ++woke;
    }
};

// Both components get a frame while active, so the refusals come from the later switch-off alone.
// Each case breaks one condition: the component's own flag or its object's.
TEST(ComponentTest, RoutinesAndDelayedCallsOfAnInactiveComponentWarnAndNeverRun) {
    struct Case {
        const char* what;
        bool objectActive;
        bool enabled;
    } cases[] = {{"disabled", true, false}, {"inactive object", false, true}};
    for (const Case& c : cases) {
        World world;
        CaptureSink sink;
        world.log().addSink(&sink);
        SceneObject& obj = world.createObject("Sleepy");
        auto& probe = obj.addComponent<Probe>();
        auto& sleeper = obj.addComponent<Sleeper>();
        world.frame();
        obj.setActive(c.objectActive);
        probe.setEnabled(c.enabled);
        sleeper.setEnabled(c.enabled);

        EXPECT_FALSE(world.scheduler().isRunning(sleeper.startRoutine(sleeper.nap()))) << c.what;
        probe.callLater("Bump", 0.1f);
        EXPECT_FALSE(probe.isCallPending("Bump")) << c.what;
        const std::vector<std::string> warnings = sink.texts(LogChannel::Engine);
        ASSERT_EQ(warnings.size(), 2u) << c.what;
        EXPECT_NE(warnings[0].find("not started: the component is not active and enabled"),
                  std::string::npos);
        EXPECT_EQ(warnings[1], "delayed call Probe.Bump on \"Sleepy\" not started: the component "
                               "is not active and enabled");

        // With everything active again, woke and count staying 0 shows that refused requests were
        // dropped, not kept for later.
        obj.setActive(true);
        probe.setEnabled(true);
        sleeper.setEnabled(true);
        for (int i = 0; i < 30; ++i)
            world.frame();
        EXPECT_EQ(sleeper.woke, 0) << c.what;
        EXPECT_EQ(probe.count, 0) << c.what;
    }
}

TEST(ComponentTest, ARoutineIdReadsEndedOnceItsRoutineEndsAndNeverReachesTheSlotsNextOne) {
    World world;
    auto& sleeper = world.createObject("Sleepy").addComponent<Sleeper>();
    RoutineId first = sleeper.startRoutine(sleeper.nap());
    RoutineId copy = first;
    EXPECT_TRUE(world.scheduler().isRunning(copy));
    world.frame();
    world.frame();
    EXPECT_EQ(sleeper.woke, 1);
    EXPECT_FALSE(world.scheduler().isRunning(first));

    // The old and new ids now refer to the same slot, so the slot alone cannot tell them apart;
    // stopping by the old id must leave the new routine running.
    RoutineId second = sleeper.startRoutine(sleeper.nap()); // takes the freed slot
    sleeper.stopRoutine(first);                             // stale: ignored
    EXPECT_TRUE(world.scheduler().isRunning(second));
    {
        World other; // another world's scheduler does not know it
        EXPECT_FALSE(other.scheduler().isRunning(second));
        other.scheduler().stop(second);
    }
    // Makes the first world current again after the second one has come and gone, before its
    // routine is checked and stopped.
    world.makeCurrent();
    EXPECT_TRUE(world.scheduler().isRunning(second));
    sleeper.stopRoutine(second);
    EXPECT_FALSE(world.scheduler().isRunning(second));
    world.frame();
    world.frame();
    EXPECT_EQ(sleeper.woke, 1);
    EXPECT_FALSE(world.scheduler().isRunning(RoutineId{}));
}

TEST(ComponentPoolTest, FreedSlotsAreHandedOutAgain) {
    ComponentPool pool(40, 8);
    void* a = pool.allocate();
    void* b = pool.allocate();
    EXPECT_NE(a, b);
    pool.free(a);
    EXPECT_EQ(pool.allocate(), a);
    pool.free(b);
}

#if defined(__SANITIZE_ADDRESS__)
// With a 4-byte int, p[3] covers bytes 12 to 15 of the slot. The expected report is
// AddressSanitizer's for memory poisoned by hand, so free must poison the slot; volatile keeps the
// unused read from being optimised away.
TEST(ComponentPoolTest, ReadingAFreedSlotIsCaughtByTheAddressChecker) {
    ComponentPool pool(40, 8);
    auto* p = static_cast<int*>(pool.allocate());
    p[3] = 1;
    pool.free(p);
    EXPECT_DEATH((void)*static_cast<volatile int*>(p + 3), "use-after-poison");
}
#endif

} // namespace
} // namespace bf::test

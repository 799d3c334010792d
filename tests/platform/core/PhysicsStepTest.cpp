// How many physics steps a frame runs: fixed 0.02 s steps of scaled time, capped a frame.
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace bf::test {
namespace {

TEST(PhysicsStepTest, PhysicsStepsPerFrameFollowTheScale) {
    struct Case {
        float scale;
        int frames;
        int steps;
    };
    for (Case c : {Case{1.0f, 60, 50}, Case{0.25f, 240, 50}, Case{0.0f, 60, 0}, Case{1.0f, 6, 5}}) {
        World world;
        struct Count : Component {
            int steps = 0;
            void onPhysicsStep() override {
                EXPECT_FLOAT_EQ(Time::frameTime(), Time::kStepLength);
                ++steps;
            }
        };
        auto& counter = world.createObject("c").addComponent<Count>();
        world.frame(); // first frame starts the component
        counter.steps = 0;
        Time::setTimeScale(c.scale);
        for (int i = 0; i < c.frames; ++i)
            world.frame();
        EXPECT_EQ(counter.steps, c.steps) << "scale " << c.scale;
    }
}

TEST(PhysicsStepTest, StepsAreCappedInALongFrame) {
    World world;
    world.frame(2.0);
    EXPECT_EQ(world.time().stepsLastFrame, 16);
    world.frame(1.0 / 60);
    EXPECT_LE(world.time().stepsLastFrame, 1); // the backlog was dropped
}

} // namespace
} // namespace bf::test

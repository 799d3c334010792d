// Services run in the frame's phases in their order.
#include <gtest/gtest.h>

#include "platform/core/Service.h"
#include "platform/core/World.h"

namespace bf::test {
namespace {

struct CountingService : Service {
    int frames = 0;
    int order() const override { return -100; }
    void beginFrame() override { ++frames; }
};
struct LateService : Service {
    int order() const override { return 100; }
    int frames = 0;
    void beginFrame() override {
        ++frames;
        world().service<CountingService>(); // created mid-phase, sorts before this one
    }
};

TEST(ServiceTest, AServiceCreatedDuringAPhaseJoinsTheNextOneAndNothingRunsTwice) {
    World world;
    auto& late = world.service<LateService>();
    world.frame();
    EXPECT_EQ(late.frames, 1);
    EXPECT_EQ(world.service<CountingService>().frames, 0);
    world.frame();
    EXPECT_EQ(late.frames, 2);
    EXPECT_EQ(world.service<CountingService>().frames, 1);
}

} // namespace
} // namespace bf::test

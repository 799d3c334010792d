/*
 * Drives one agent through an otherwise empty world and checks the motion it ends up with. Each
 * test gets a fresh world with the walker at height 1, gives it a destination, and lets run() step
 * whole frames. Expected values take a frame as a sixtieth of a second, so run(60) stands for one
 * second.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"

namespace bf::test {
namespace {

class NavAgentTest : public testing::Test {
  protected:
    void SetUp() override {
        SceneObject& o = world.createObject("Walker");
        o.transform().setPosition({0, 1, 0});
        agent = &o.addComponent<NavAgent>();
    }

    // Runs frames, keeping the largest distance moved in one frame.
    float run(int frames) {
        float fastest = 0.0f;
        for (int i = 0; i < frames; ++i) {
            Vec3 before = agent->transform().position();
            world.frame();
            fastest = std::max(fastest, glm::length(agent->transform().position() - before));
        }
        return fastest;
    }

    World world;
    NavAgent* agent = nullptr;
};

TEST_F(NavAgentTest, WalksToTheDestinationAndStopsOnIt) {
    agent->setDestination({10, 1, 0});
    EXPECT_NEAR(agent->remainingDistance(), 10.0f, 1e-5f);
    float fastest = run(60 * 6);
    // The largest single step bounds the speed over the whole walk, including the frames around
    // the stop, which a check of the final velocity would miss.
    EXPECT_LE(fastest, agent->speed / 60.0f + 1e-4f);
    EXPECT_NEAR(agent->transform().position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(agent->transform().position().y, 1.0f, 1e-6f); // keeps its height
    EXPECT_TRUE(agent->hasArrived());
    EXPECT_EQ(agent->velocity(), Vec3(0.0f));
    EXPECT_NEAR(agent->remainingDistance(), 0.0f, 1e-4f);
}

TEST_F(NavAgentTest, SpeedsUpAtItsAcceleration) {
    agent->setDestination({100, 1, 0});
    run(15); // 0.25 s at 8 units/s^2: 2 units/s
    EXPECT_NEAR(glm::length(agent->velocity()), 2.0f, 0.15f);
    // After 75 frames in all, 8 units/s^2 would give 10 units/s if nothing held it back, so
    // matching speed shows the cap.
    run(60);
    EXPECT_NEAR(glm::length(agent->velocity()), agent->speed, 1e-4f);
}

struct StopCase {
    float stoppingDistance;
    float speed;
};

TEST_F(NavAgentTest, StopsWithinTheStoppingDistance) {
    const StopCase cases[] = {{0.0f, 3.5f}, {2.0f, 3.5f}, {5.0f, 8.0f}, {30.0f, 8.0f}};
    // The same agent is reused, so each pass puts it back at the origin before setting a
    // destination 40 units away. At 3.5 units/s that takes about 11.4 s plus speeding up and
    // slowing down, which fits in the 15 s run.
    for (const StopCase& c : cases) {
        agent->transform().setPosition({0, 0, 0});
        agent->stoppingDistance = c.stoppingDistance;
        agent->speed = c.speed;
        agent->setDestination({0, 0, 40});
        run(60 * 15);
        EXPECT_TRUE(agent->hasArrived()) << c.stoppingDistance;
        EXPECT_LE(agent->remainingDistance(), c.stoppingDistance + 1e-4f) << c.stoppingDistance;
        EXPECT_GT(agent->remainingDistance(), c.stoppingDistance - 0.05f) << c.stoppingDistance;
    }
}

TEST_F(NavAgentTest, TurnsToFaceItsWayAtTheAngularSpeed) {
    // Facing +z, sent to +x: a quarter turn at 120 degrees a second takes 0.75 s.
    agent->setDestination({50, 1, 0});
    // 30 frames are 0.5 s, and 0.5 s at 120 degrees a second gives the 60 degrees expected below.
    run(30);
    float yaw =
        glm::degrees(std::atan2(agent->transform().forward().x, agent->transform().forward().z));
    EXPECT_NEAR(yaw, 60.0f, 2.5f);
    run(30);
    EXPECT_NEAR(glm::length(agent->transform().forward() - Vec3(1, 0, 0)), 0.0f, 1e-3f);
    // It moved along its route the whole time, not along its facing.
    EXPECT_NEAR(agent->transform().position().z, 0.0f, 1e-5f);
}

TEST_F(NavAgentTest, NewDestinationsStopAndTimeScale) {
    agent->setDestination({10, 1, 0});
    run(30);
    agent->Stop();
    // Taken straight after Stop() with no frame between, so even a short glide to a halt would
    // fail the comparison.
    Vec3 held = agent->transform().position();
    run(30);
    EXPECT_EQ(agent->transform().position(), held);
    agent->Resume();
    agent->setDestination({0, 1, -5}); // turn back
    run(60 * 5);
    EXPECT_NEAR(glm::length(agent->transform().position() - Vec3(0, 1, -5)), 0.0f, 1e-4f);
    // Frames still run at scale zero. The agent stands at x = 0 and is sent to x = 5, so movement
    // would show in x.
    world.time().scale = 0.0f;
    agent->setDestination({5, 1, -5});
    run(30);
    EXPECT_NEAR(agent->transform().position().x, 0.0f, 1e-6f);
}

} // namespace
} // namespace bf::test

/*
 * Runs physics steps directly, without frames, and checks how a body's velocity, position and
 * rotation respond to gravity, impulses, drag, spin and contact. The fixture lays a floor with its
 * top at y 0, ball() adds a non-kinematic sphere body, and the tests change its fields between
 * batches of steps. A step lasts 0.02 s, so 50 steps make one second.
 */
#include <gtest/gtest.h>

#include "ContactJournal.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/SphereCollider.h"

namespace bf::test {
namespace {

class PhysicsBodyTest : public testing::Test {
  protected:
    void SetUp() override {
        SceneObject& floor = world.createObject("Floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<BoxCollider>().size = {100, 1, 100};
    }

    PhysicsBody& ball(Vec3 at) {
        SceneObject& o = world.createObject("Ball");
        o.transform().setPosition(at);
        o.addComponent<SphereCollider>();
        auto& b = o.addComponent<PhysicsBody>();
        b.kinematic = false;
        return b;
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i)
            physicsStep(world);
    }

    World world;
};

TEST_F(PhysicsBodyTest, FallsUnderGravityAndRestsOnTheFloor) {
    PhysicsBody& b = ball({0, 5, 0});
    steps(10); // 0.2 s of free fall
    EXPECT_NEAR(b.velocity.y, -9.81f * 0.2f, 1e-3f);
    steps(200);
    // The centre rests one radius, 0.5, above the floor.
    EXPECT_NEAR(b.transform().position().y, 0.5f, 1e-3f);
    // One step of gravity, 9.81 * 0.02 = 0.196, is allowed for, since the velocity may still hold
    // the latest pull when it is read.
    EXPECT_NEAR(b.velocity.y, 0.0f, 1e-4f + 9.81f * 0.02f);
    EXPECT_GE(b.velocity.y, -9.81f * 0.02f - 1e-4f);
}

TEST_F(PhysicsBodyTest, ImpulsesDragAndGravitySettings) {
    PhysicsBody& b = ball({0, 5, 0});
    b.useGravity = false;
    b.mass = 2.0f;
    b.addImpulse({4, 0, 0});
    // 4 / 2 = 2, and it shows at once, before any step has run.
    EXPECT_EQ(b.velocity, Vec3(2, 0, 0));
    steps(50);
    EXPECT_NEAR(b.transform().position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.transform().position().y, 5.0f, 1e-6f);
    b.drag = 1.0f;
    steps(50); // one second at drag 1: 2 / 1.02^50
    // Each step divides the velocity by 1 + drag * 0.02, which leaves 0.7431. Exponential decay
    // would leave 0.7358, outside the tolerance.
    EXPECT_NEAR(b.velocity.x, 2.0f / std::pow(1.02f, 50.0f), 1e-4f);
}

TEST_F(PhysicsBodyTest, KinematicBodiesIgnoreGravityAndImpulses) {
    PhysicsBody& b = ball({0, 5, 0});
    b.kinematic = true;
    b.addImpulse({4, 0, 0});
    steps(20);
    EXPECT_EQ(b.transform().position(), Vec3(0, 5, 0));
    EXPECT_EQ(b.velocity, Vec3(0, 0, 0));
}

TEST_F(PhysicsBodyTest, FrozenRotationKeepsTheBodyUpright) {
    PhysicsBody& b = ball({0, 5, 0});
    b.useGravity = false;
    b.angularVelocity = {0, 90, 0};
    steps(50);
    EXPECT_NEAR(angleBetween(b.transform().rotation(), Quat(1, 0, 0, 0)), 90.0f, 0.01f);
    b.freezeRotation = true;
    steps(50);
    // The angular velocity is still set, so without the freeze the body would have reached 180
    // degrees. Freezing holds the current angle and does not reset it.
    EXPECT_NEAR(angleBetween(b.transform().rotation(), Quat(1, 0, 0, 0)), 90.0f, 0.01f);
}

TEST_F(PhysicsBodyTest, SlidesAlongAWallKeepingTheVelocityAlongIt) {
    SceneObject& wall = world.createObject("Wall");
    wall.transform().setPosition({3, 1, 0});
    wall.addComponent<BoxCollider>().size = {1, 10, 10}; // face at x = 2.5
    PhysicsBody& b = ball({0, 0.5f, 0});
    b.useGravity = false;
    b.velocity = {5, 0, 2};
    steps(50);
    // The centre stops one radius before the face: 2.5 - 0.5 = 2.
    EXPECT_NEAR(b.transform().position().x, 2.0f, 1e-3f);
    EXPECT_EQ(b.velocity.x, 0.0f);
    // Neither the wall nor the floor under the ball may slow the motion along them.
    EXPECT_NEAR(b.velocity.z, 2.0f, 1e-5f);
}

} // namespace
} // namespace bf::test

/*
 * Runs an orbiting camera in a small world and checks its pitch limits, its yaw rate, how it
 * follows its target and when it stops. The fixture owns a target and a camera object; orbit()
 * sets the starting angles and adds the component, and frames() then steps the world. The internal
 * angles are read by name through field(), while expectLooksAtTarget() judges the resulting pose
 * from outside.
 */
#include <gtest/gtest.h>

#include "cameras/RG_RotateAround.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsBody.h"
#include "session/gameManager.h"

namespace bf::test {
namespace {

class OrbitTest : public testing::Test {
  protected:
    OrbitTest() : target(world.createObject("Target")), cam(world.createObject("Orbit")) {}
    // The rotation has to be in place before the first frame runs, because the component takes its
    // starting yaw and pitch from it.
    RG_RotateAround& orbit(const Vec3& euler) {
        cam.transform().setEulerAngles(euler);
        auto& o = cam.addComponent<RG_RotateAround>();
        o.target = &target;
        return o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.frame();
    }
    float field(const RG_RotateAround& o, const char* name) {
        const FieldInfo* f = typeOf<RG_RotateAround>().findField(name);
        return static_cast<float>(
            f->type->read(f->address(const_cast<RG_RotateAround*>(&o))).number);
    }
    void expectLooksAtTarget(float distance) {
        EXPECT_NEAR(glm::distance(cam.transform().position(), target.transform().position()),
                    distance, 1e-3f);
        const Vec3 to = glm::normalize(target.transform().position() - cam.transform().position());
        // For two unit vectors a dot product above 0.9999 means they are less than about 0.8
        // degrees apart.
        EXPECT_GT(glm::dot(cam.transform().forward(), to), 0.9999f);
    }

    World world;
    SceneObject& target;
    SceneObject& cam;
};

TEST_F(OrbitTest, APitchOf90IsBroughtTo80OnTheFirstLateStep) {
    auto& o = orbit({90, 0, 0});
    world.frame(); // first frame, then the first late step
    EXPECT_NEAR(field(o, "y"), 80, 1e-3f);
    EXPECT_NEAR(quatToEuler(cam.transform().rotation()).x, 80, 1e-2f);
    expectLooksAtTarget(10);
}

TEST_F(OrbitTest, TheStartingPitchIsHeldWithinTheLimits) {
    struct Case {
        float authored, held;
    };
    // -10 reads back as 350 from the rotation; it is an upward pitch, within the limits.
    const Case cases[] = {{90, 80}, {45, 45}, {-10, -10}, {-40, -20}, {0, 0}};
    for (const Case& c : cases) {
        // A new world per case makes the component start afresh. 90 is above the upper limit and
        // becomes 80, -40 is below the lower one and becomes -20.
        World w;
        SceneObject& hub = w.createObject("Hub");
        SceneObject& eye = w.createObject("Eye");
        eye.transform().setEulerAngles({c.authored, 30, 0});
        auto& o = eye.addComponent<RG_RotateAround>();
        o.target = &hub;
        w.frame();
        EXPECT_NEAR(field(o, "y"), c.held, 1e-3f) << c.authored;
    }
}

TEST_F(OrbitTest, YawTurnsAtRotationSpeedTimesXSpeedTimesTwoHundredths) {
    auto& o = orbit({20, 30, 0});
    o.rotationSpeed = 2; // 2 × 250 × 0.02 = 10 degrees a second
    // The first frame lets x take over the starting yaw; the 60 frames after it make up one
    // second.
    frames(1);
    const float start = field(o, "x");
    frames(60);
    EXPECT_NEAR(field(o, "x") - start, 10, 1e-2f);
    EXPECT_NEAR(field(o, "y"), 20, 1e-3f);
    expectLooksAtTarget(10);
}

TEST_F(OrbitTest, WithoutSpeedItStaysPutAndFollowsAMovingTarget) {
    orbit({30, 45, 0});
    frames(2);
    const Vec3 before = cam.transform().position();
    target.transform().setPosition({5, 0, -3});
    frames(1);
    // The camera has to shift by the same offset as the target, which leaves the viewing angle and
    // distance unchanged.
    EXPECT_NEAR(glm::distance(cam.transform().position() - before, Vec3(5, 0, -3)), 0, 1e-4f);
}

TEST_F(OrbitTest, AtTimeScaleZeroTheYawStopsButTheTargetIsFollowed) {
    auto& o = orbit({30, 45, 0});
    o.rotationSpeed = 4;
    frames(2);
    Time::setTimeScale(0);
    const float yaw = field(o, "x");
    target.transform().setPosition({0, 2, 9});
    frames(30);
    EXPECT_FLOAT_EQ(field(o, "x"), yaw);
    expectLooksAtTarget(10);
}

TEST_F(OrbitTest, ItFreezesOnceTheLevelCountsAsCompleted) {
    SceneObject& gmObject = world.createObject("GameManager");
    auto& gm = gmObject.addComponent<gameManager>();
    gameManager::instance = &gm;
    auto& o = orbit({30, 45, 0});
    o.rotationSpeed = 4;
    frames(5);
    gm.IsLevelComplete = true;
    const Vec3 pose = cam.transform().position();
    // A camera that still followed would move by this offset, so the exact comparison below shows
    // that its position is no longer written.
    target.transform().setPosition({3, 3, 3});
    frames(30);
    EXPECT_EQ(cam.transform().position(), pose);
}

TEST_F(OrbitTest, ABodyOnTheCameraHasItsRotationFrozen) {
    auto& body = cam.addComponent<PhysicsBody>();
    orbit({10, 0, 0});
    frames(1);
    EXPECT_TRUE(body.freezeRotation);
}

} // namespace
} // namespace bf::test

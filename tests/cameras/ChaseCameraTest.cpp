/*
 * Checks the two cameras that trail a bike, and the angle blending for turns. The fixture holds a
 * bare world with a bike at the origin and a camera behind and above it; a test adds one follow
 * component, sets its fields and then runs frames, after which the camera's transform is the
 * result. Damping times frame time is the share of the remaining way covered per frame, so 0
 * freezes a value and 1 or more reaches the target. The private target of the follow script is set
 * and read through the type's field table.
 */
#include <gtest/gtest.h>

#include "cameras/CameraFollowScript.h"
#include "cameras/ChaseStep.h"
#include "cameras/SmoothFollowCamera.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/MotorbikeController.h"

namespace bf::test {
namespace {

class ChaseCameraTest : public testing::Test {
  protected:
    // world is declared before the two references, so it already exists when these initialisers
    // create objects in it; keep that order.
    ChaseCameraTest() : bike(world.createObject("Bike")), cam(world.createObject("ChaseCam")) {
        cam.transform().setPosition({0, 5, -15});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.frame();
    }
    // In degrees from 0 to 360, so a turn through north jumps from just under 360 to just above 0.
    float heading() const { return quatToEuler(cam.transform().rotation()).y; }

    World world;
    SceneObject& bike;
    SceneObject& cam;
};

TEST(LerpAngle, GoesTheShortWayRound) {
    struct Case {
        float from, to, t, expected;
    };
    // The difference is wrapped to the short way and added to from, and the result is not wrapped
    // again: 350 to 10 is +20, so half of it gives 360. t is held between 0 and 1, hence 370 and
    // not 390 for t = 2, and 20 for t = -1. A full turn or two counts as no difference.
    const Case cases[] = {{350, 10, 0.5f, 360}, {10, 350, 0.5f, 0},    {0, 180, 0.5f, 90},
                          {90, 270, 1, 270},    {350, 10, 2, 370},     {0, 720, 1, 0},
                          {20, 10, -1, 20},     {170, -170, 0.5f, 180}};
    for (const Case& c : cases)
        EXPECT_NEAR(lerpAngle(c.from, c.to, c.t), c.expected, 1e-3f) << c.from << "->" << c.to;
}

TEST_F(ChaseCameraTest, ATurnFrom350To10TurnsThroughZero) {
    auto& follow = cam.addComponent<SmoothFollowCamera>();
    follow.target = &bike;
    bike.transform().setEulerAngles({0, 350, 0});
    follow.rotationDamping = 1000; // takes the target's heading at once
    frames(1);
    EXPECT_NEAR(heading(), 350, 1e-2f);
    // At 60 frames a second this covers 0.05 of the remaining angle per frame, slow enough to
    // watch the path: the first frame goes from 350 to about 351.
    follow.rotationDamping = 3;
    bike.transform().setEulerAngles({0, 10, 0});
    for (int i = 0; i < 30; ++i) {
        frames(1);
        const float h = heading();
        // Allows only the short arc through zero, with a little room for rounding; going the long
        // way would pass through headings such as 180.
        EXPECT_TRUE(h >= 349.9f || h <= 10.01f) << "frame " << i << " heading " << h;
    }
    frames(300);
    EXPECT_NEAR(heading(), 10, 0.05f);
}

TEST_F(ChaseCameraTest, WithoutDampingTheCameraKeepsHeadingAndHeightAndSlidesWithTheTarget) {
    cam.transform().setEulerAngles({0, 40, 0});
    auto& follow = cam.addComponent<SmoothFollowCamera>();
    follow.target = &bike;
    follow.rotationDamping = 0;
    follow.heightDamping = 0;
    bike.transform().setEulerAngles({0, 120, 0});
    bike.transform().setPosition({4, 2, 7});
    frames(10);
    const Quat turn = glm::angleAxis(glm::radians(40.0f), kWorldUp);
    // The offset uses the camera's own heading of 40, not the bike's 120, because the heading is
    // frozen. Only x and z are compared with it, as the height is kept apart.
    const Vec3 behind = Vec3(4, 2, 7) - turn * kWorldForward * follow.distance;
    EXPECT_NEAR(cam.transform().position().x, behind.x, 1e-3f);
    EXPECT_NEAR(cam.transform().position().z, behind.z, 1e-3f);
    EXPECT_NEAR(cam.transform().position().y, 5, 1e-4f) << "the height does not move";
    EXPECT_NEAR(heading(), 40, 1e-2f);
}

TEST_F(ChaseCameraTest, DampingTimesFrameTimeOfOneOrMoreTakesTheTargetAtOnce) {
    auto& follow = cam.addComponent<SmoothFollowCamera>();
    follow.target = &bike;
    // 60 times a frame of 1/60 s is 1, the smallest share that reaches the target in one frame.
    follow.rotationDamping = 60;
    follow.heightDamping = 60;
    bike.transform().setEulerAngles({0, 200, 0});
    bike.transform().setPosition({0, 3, 0});
    frames(1);
    EXPECT_NEAR(heading(), 200, 1e-2f);
    EXPECT_NEAR(cam.transform().position().y, 3 + follow.height, 1e-4f);
    // and it looks at the target
    const Vec3 toTarget = glm::normalize(bike.transform().position() - cam.transform().position());
    // A dot product of 0.99999 between unit vectors leaves about a quarter of a degree of error.
    EXPECT_GT(glm::dot(cam.transform().forward(), toTarget), 0.99999f);
}

TEST_F(ChaseCameraTest, FollowScriptAimsChangeAngleAboveTheTargetInTheLateStep) {
    auto& follow = cam.addComponent<CameraFollowScript>();
    follow.changeAngle = 1.5f;
    // Writes the reference by field name, as a value of kind ObjectRef, and the assertion stops
    // the test if the field refuses it.
    ASSERT_TRUE(typeOf<CameraFollowScript>().findField("target")->type->write(
        typeOf<CameraFollowScript>().findField("target")->address(&follow), [&] {
            FieldValue v;
            v.kind = FieldKind::ObjectRef;
            v.ref = &bike;
            return v;
        }()));
    frames(1);
    const Vec3 aim = bike.transform().position() + Vec3(0, 1.5f, 0);
    const Vec3 toAim = glm::normalize(aim - cam.transform().position());
    EXPECT_GT(glm::dot(cam.transform().forward(), toAim), 0.99999f);
}

TEST_F(ChaseCameraTest, FindBikeTargetFollowsTheMotorbikeOfItsOwnLevel) {
    SceneObject& levelA = world.createObject("LevelA");
    SceneObject& levelB = world.createObject("LevelB");
    // Made before the right one and in another level, so a search that took the first motorbike in
    // the world would pick this.
    SceneObject& otherBike = world.createObject("OtherBike", &levelA);
    otherBike.addComponent<MotorbikeController>();
    SceneObject& step = world.createObject("Step", &levelB);
    SceneObject& ownBike = world.createObject("OwnBike", &levelB);
    ownBike.addComponent<MotorbikeController>();
    ownBike.transform().setPosition({30, 0, 30});
    // The camera sits below Step while its bike is a sibling of Step, so the search has to reach
    // up to the level they share.
    cam.setParent(&step);
    auto& follow = cam.addComponent<CameraFollowScript>();
    follow.findBikeTarget = true;
    frames(1);
    FieldValue target = typeOf<CameraFollowScript>().findField("target")->type->read(
        typeOf<CameraFollowScript>().findField("target")->address(&follow));
    EXPECT_EQ(target.ref, &ownBike);
    // Measured on the ground plane, since the camera's height is set apart from its distance of
    // 10.
    EXPECT_NEAR(glm::distance(Vec2(cam.transform().position().x, cam.transform().position().z),
                              Vec2(30, 30)),
                10, 1e-3f);
}

TEST_F(ChaseCameraTest, FindBikeTargetWithoutABikeKeepsTheWiredTarget) {
    auto& follow = cam.addComponent<CameraFollowScript>();
    follow.findBikeTarget = true;
    const FieldInfo* field = typeOf<CameraFollowScript>().findField("target");
    FieldValue v;
    v.kind = FieldKind::ObjectRef;
    // This bike has no MotorbikeController, so the search cannot find it; if it is still the
    // target after the frame, the wired value was kept.
    v.ref = &bike;
    ASSERT_TRUE(field->type->write(field->address(&follow), v));
    frames(1);
    EXPECT_EQ(field->type->read(field->address(&follow)).ref, &bike);
}

} // namespace
} // namespace bf::test

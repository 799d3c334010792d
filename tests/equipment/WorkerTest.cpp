/*
 * Exercises a walking worker through scene loading, injected input and capsule collision: walking,
 * jumping, sliding, wall contacts and a heal effect shown on touching a certain step. The fixture
 * writes a scene file, loads it and lets the worker settle on the floor; tests then press keys,
 * add tagged boxes and advance frames of a sixtieth of a second. Results are read from the
 * transform, the capsule's grounded state and the controller's registered fields. The expected
 * numbers come from a walking speed of 6, a jump speed of 8 and a gravity of 20.
 */
#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "equipment/CheckInput.h"
#include "equipment/Controller.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleController.h"
#include "platform/scene/SceneManager.h"
#include "support/TestDirs.h"

namespace bf::test {
namespace {

// A registered field of a component, private ones included, as scripts read it.
template <class V> V& field(Component& c, std::string_view name) {
    // The name must be a registered one and V the field's exact type, because the cast below is
    // unchecked. The result refers to the component's own storage, so it is valid only as long as
    // the component.
    const FieldInfo* f = c.type().findField(name);
    EXPECT_NE(f, nullptr) << name;
    return *static_cast<V*>(f->address(c.type().self(&c)));
}

/// A worker on a floor, with a heal effect template and walls to touch.
class Worker : public testing::Test {
  protected:
    void SetUp() override {
        std::string dir = uniqueTempDir();
        // The stream is a temporary that closes at the end of this statement, so the whole file is
        // written before it is loaded. The floor's top lies at y = 0 (-0.5 plus half of 1), and
        // the capsule's lowest point is level with the worker's origin (0.9 - 1.8 / 2), which
        // leaves a drop of 0.02.
        std::ofstream(dir + "Hall.scene.json") << R"({ "format": 1, "name": "Hall",
          "objects": [
            { "name": "Floor", "position": [0, -0.5, 0],
              "components": [ { "type": "BoxCollider", "fields": { "size": [200, 1, 200] } } ] },
            { "name": "Worker", "position": [0, 0.02, 0], "children": [ { "name": "FXPos", "position": [0, 1, 0] } ],
              "components": [
                { "type": "CapsuleController", "fields": { "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8 } },
                { "type": "Controller", "fields": { "healFX": "HealFX" } } ] } ],
          "templates": { "HealFX": { "name": "HealFX", "position": [0, 0.5, 0], "components": [] } } })";
        ASSERT_TRUE(world.scenes().loadFileNow(dir + "Hall.scene.json"))
            << world.scenes().lastError();
        worker = world.findObject("Worker");
        walker = worker->getComponent<Controller>();
        capsule = worker->getComponent<CapsuleController>();
        frames(10); // settles onto the floor
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.frame();
    }
    void hold(Key key) { Input::service().injectKeyDown(key); }
    void letGo(Key key) { Input::service().injectKeyUp(key); }
    // The position is the box's centre: a wall at x = 1.2 with a width of 1 has its near face at
    // 0.7, and a capsule of radius 0.35 meets it at about x = 0.35.
    SceneObject& wall(const char* name, Vec3 at, Vec3 size, const char* tag = "Wall",
                      Vec3 euler = {0, 0, 0}) {
        SceneObject& o = world.createObject(name);
        o.setTag(tag);
        o.transform().setPosition(at);
        o.transform().setRotation(eulerToQuat(euler));
        o.addComponent<BoxCollider>().size = size;
        return o;
    }
    Vec3 at() const { return worker->transform().position(); }

    World world;
    SceneObject* worker = nullptr;
    Controller* walker = nullptr;
    CapsuleController* capsule = nullptr;
};

TEST_F(Worker, WalksDiagonallyAtItsSpeedNotFasterAndFacesTheWay) {
    ASSERT_TRUE(capsule->isGrounded());
    hold(Key::Right);
    hold(Key::Up);
    // Two frames pass before the start point is taken, so that only steady walking is measured.
    frames(2);
    Vec3 from = at();
    frames(30);
    Vec3 moved = at() - from;
    // Half a second at 6 makes 3 units, about 2.12 along each axis. Adding the two axes at full
    // speed would give 4.24.
    EXPECT_NEAR(std::hypot(moved.x, moved.z), 3.0f, 0.01f) << "6 units a second, diagonal too";
    EXPECT_NEAR(moved.x, moved.z, 1e-3f);
    Vec3 facing = worker->transform().forward();
    EXPECT_NEAR(facing.x, std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(facing.z, std::sqrt(0.5f), 1e-3f);
}

TEST_F(Worker, StandingStillKeepsItsFacingAndIsPressedToTheGround) {
    hold(Key::Left);
    frames(5);
    letGo(Key::Left);
    frames(5);
    Vec3 still = at();
    frames(20);
    EXPECT_NEAR(glm::length(at() - still), 0, 1e-4f);
    EXPECT_NEAR(worker->transform().forward().x, -1, 1e-4f);
    // This is the gravity of a single frame, 20 / 60. The worker has stood for 25 frames, and
    // summing over them would give about -8.3, so the downward speed starts afresh on each
    // grounded frame.
    EXPECT_NEAR(field<Vec3>(*walker, "moveDirection").y, -20.0f / 60, 1e-4f);
}

TEST_F(Worker, AJumpRisesAsTheFrameStepsGiveAndLandsAfterAboutEightTenths) {
    // At 60 frames a second the speed is lowered before each move, so the rise is
    // 1/60 × (7.667 + 7.333 + ... + 0.333) = 1.533, not the continuous 8² / 40 = 1.6.
    float ground = at().y;
    hold(Key::Space);
    frames(1);
    letGo(Key::Space);
    float top = ground;
    int airborne = 0;
    // After n frames the height is back at the start when 8n = n(n + 1) / 6, which gives n = 47.
    // The 70 frames leave room to land and stay grounded.
    for (int i = 0; i < 70; ++i) {
        world.frame();
        top = std::max(top, at().y);
        if (!capsule->isGrounded()) ++airborne;
    }
    EXPECT_NEAR(top - ground, 1.5333f, 0.02f);
    EXPECT_NEAR(airborne, 47, 2);
    EXPECT_TRUE(capsule->isGrounded());
}

TEST_F(Worker, HoldingJumpJumpsAgainOnTheFirstGroundedFrame) {
    hold(Key::Space);
    int takeOffs = 0;
    bool wasGrounded = true;
    for (int i = 0; i < 120; ++i) {
        world.frame();
        // A take-off is a change from grounded to airborne, so the worker has to be seen grounded
        // for a frame between jumps. At about 48 frames a jump, take-offs fall near frames 1, 49
        // and 97, and a fourth would come after the 120.
        if (wasGrounded && !capsule->isGrounded()) ++takeOffs;
        wasGrounded = capsule->isGrounded();
    }
    EXPECT_EQ(takeOffs, 3);
}

TEST_F(Worker, InTheAirInputIsIgnoredAndTheVelocityKept) {
    hold(Key::Right);
    hold(Key::Space);
    frames(2);
    letGo(Key::Space);
    letGo(Key::Right);
    hold(Key::Left);
    frames(10);
    Vec3 from = at();
    // All 22 frames since the keys went down lie inside a jump of about 47, so the worker is still
    // airborne. Ten frames at 6 a second make 1.0; obeying the left key would give a negative
    // distance, and dropping the velocity would give 0.
    frames(10);
    EXPECT_GT(at().x - from.x, 0.9f) << "still going right at 6 a second";
}

TEST(WorkerSlide, DownTheSteepestDescentOfASurfaceSteeperThanTheLimit) {
    auto slope = [](float degrees) {
        // The normal leans away from the rise: 60 degrees gives about (-0.866, 0.5, 0).
        float r = glm::radians(degrees);
        return Vec3(-std::sin(r), std::cos(r), 0); // a surface rising to +x
    };
    struct Case {
        Vec3 normal;
        float length;
    };
    const Case cases[] = {
        {Vec3(0, 0, 0), 0}, // no "Wall" contact yet
        {Vec3(0, 1, 0), 0}, // flat
        {slope(30), 0},     // gentler than the limit
        {slope(60), 3 * std::sin(glm::radians(60.0f))},
        {Vec3(-1, 0, 0), 3}, // a vertical wall: straight down
    };
    for (const Case& c : cases) {
        // With a limit of 45 degrees and a speed of 3, the length is the speed times the sine of
        // the slope: about 2.598 at 60 degrees and the full 3 on a vertical wall.
        Vec3 s = Controller::slideVelocity(c.normal, 45, 3);
        EXPECT_NEAR(glm::length(s), c.length, 1e-4f);
        // A zero vector has no direction, and the check for a downward y would fail on it.
        if (c.length == 0) continue;
        EXPECT_NEAR(glm::dot(s, c.normal), 0, 1e-4f) << "in the surface";
        EXPECT_LT(s.y, 0) << "down";
        EXPECT_LE(s.x, 1e-4f) << "away from the rise";
    }
}

TEST_F(Worker, OnlyWallContactsChangeTheSlopeData) {
    wall("Crate", {1.5f, 1, 0}, {1, 2, 1}, "Untagged");
    hold(Key::Right);
    frames(30);
    // The crate's near face is at x = 1, which the worker reaches within about 7 of the 30 frames.
    // The contact did happen and left no normal because of the crate's tag.
    EXPECT_EQ(field<Vec3>(*walker, "hitNormal"), Vec3(0, 0, 0));
    wall("Wall", {-1.8f, 1, 0}, {1, 2, 1});
    letGo(Key::Right);
    hold(Key::Left);
    frames(40);
    Vec3 n = field<Vec3>(*walker, "hitNormal");
    // The normal points out of the wall towards the worker, who is on its +x side. An upright face
    // is steep enough to count as a slope.
    EXPECT_NEAR(n.x, 1, 1e-3f);
    EXPECT_TRUE(field<bool>(*walker, "isOnSlope"));
}

TEST_F(Worker, TouchingStep3ShowsTheHealEffectOncePerItsTime) {
    wall("Step3", {1.2f, 1, 0}, {1, 2, 1});
    hold(Key::Right);
    SceneObject* fxPos = worker->findChild("FXPos");
    int frame = 0;
    // The bound of 60 frames ends the loop if no effect appears, and the assertion after it then
    // reports the failure.
    while (fxPos->childCount() == 0 && frame < 60) {
        world.frame();
        ++frame;
    }
    ASSERT_EQ(fxPos->childCount(), 1);
    // The effect is held through a Ref because it is destroyed later in this test, after which the
    // Ref tests false.
    Ref<SceneObject> fx = fxPos->child(0);
    EXPECT_EQ(fx->name(), "HealFX");
    EXPECT_NEAR(glm::length(fx->transform().localPosition() - Vec3(0, 0.5f, 0)), 0, 1e-4f)
        << "placed by the template's own local pose";
    // Pressed against the step the whole time: the same one effect until 1.9 s are over.
    int shownFor = 0;
    while (field<bool>(*walker, "isHealing") && shownFor < 200) {
        world.frame();
        ++shownFor;
        // On the frame that ends the healing the effect may already be going, so it is checked
        // only while the flag is still set.
        if (field<bool>(*walker, "isHealing")) {
            EXPECT_EQ(fxPos->childCount(), 1);
            EXPECT_EQ(fxPos->child(0), fx.get());
        }
    }
    // 1.9 seconds at 60 frames a second are 114 frames.
    EXPECT_NEAR(shownFor, 114, 1);
    frames(2);
    EXPECT_FALSE(fx) << "removed";
    ASSERT_EQ(fxPos->childCount(), 1) << "the next touch spawns a new one";
    EXPECT_NE(fxPos->child(0), fx.get());
}

TEST_F(Worker, AtTimeScaleZeroNothingMovesAndTheEffectStays) {
    wall("Step3", {1.2f, 1, 0}, {1, 2, 1});
    hold(Key::Right);
    frames(20);
    ASSERT_TRUE(field<bool>(*walker, "isHealing"));
    Time::setTimeScale(0);
    Vec3 still = at();
    // These frames last 3.3 unscaled seconds, longer than the effect's 1.9, so a timer on unscaled
    // time would have removed it.
    frames(200);
    EXPECT_EQ(at(), still);
    EXPECT_TRUE(field<bool>(*walker, "isHealing"));
    Time::setTimeScale(1);
}

TEST_F(Worker, OnScreenControlsDriveItThroughTheVirtualAxesAndButton) {
    SceneObject& pad = world.createObject("Pad");
    auto& right = pad.addComponent<CheckInput>();
    right.Name = "Horizontal";
    auto& jump = pad.addComponent<CheckInput>();
    jump.Name = "Jump";
    right.SetAxisPositiveState();
    EXPECT_EQ(VirtualInput::axis("Horizontal"), 1);
    Vec3 from = at();
    frames(30);
    // The tolerance is a little over one frame's travel of 0.1, since the first frame of walking
    // is measured here as well.
    EXPECT_NEAR(at().x - from.x, 3.0f, 0.11f);
    right.SetAxisNegativeState();
    EXPECT_EQ(VirtualInput::axis("Horizontal"), -1);
    right.SetAxisNeutralState();
    EXPECT_EQ(VirtualInput::axis("Horizontal"), 0);
    jump.SetDownState();
    EXPECT_TRUE(VirtualInput::buttonHeld("Jump"));
    // Ten frames are well short of a jump's 47, so the worker is still in the air.
    frames(10);
    EXPECT_FALSE(capsule->isGrounded());
    jump.SetUpState();
    EXPECT_FALSE(VirtualInput::buttonHeld("Jump"));
}

TEST(WorkerWithoutFxPos, GetsTheHealEffectAtTheSceneRoot) {
    World world;
    std::string dir = uniqueTempDir();
    std::ofstream(dir + "Fx.scene.json") << R"({ "format": 1, "name": "Fx",
      "objects": [
        { "name": "Floor", "position": [0, -0.5, 0],
          "components": [ { "type": "BoxCollider", "fields": { "size": [50, 1, 50] } } ] },
        { "name": "Step3", "tag": "Wall", "position": [1.2, 1, 0],
          "components": [ { "type": "BoxCollider", "fields": { "size": [1, 2, 1] } } ] },
        { "name": "Worker", "position": [0, 0.02, 0],
          "components": [ { "type": "CapsuleController", "fields": { "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8 } },
                          { "type": "Controller", "fields": { "healFX": "HealFX" } } ] } ],
      "templates": { "HealFX": { "name": "HealFX", "components": [] } } })";
    ASSERT_TRUE(world.scenes().loadFileNow(dir + "Fx.scene.json")) << world.scenes().lastError();
    Input::service().injectKeyDown(Key::Right);
    for (int i = 0; i < 30; ++i)
        world.frame();
    SceneObject* fx = world.findObject("HealFX");
    ASSERT_NE(fx, nullptr);
    // A null parent means the scene root. The touch comes early in the 30 frames and the effect
    // lasts 1.9 seconds, so it is still there to be found.
    EXPECT_EQ(fx->parent(), nullptr);
}

} // namespace
} // namespace bf::test

/*
 * Checks the components that move or turn objects through a scene: waypoint followers, a
 * patrolling guard, a pushed body, a rider pinned to an anchor and a look-at that picks targets by
 * tag. Each test places objects at chosen distances, runs frames and reads back positions,
 * rotations or state. Distances often sit exactly on a threshold or just beside it, so a changed
 * comparison shows up at once. The fixture's sink collects the log, which some tests compare line
 * by line, and PatrolTest extends the fixture with a ready-made guard and player.
 */
#include <gtest/gtest.h>

#include "ambient/AILook.h"
#include "ambient/MoveTowards.h"
#include "ambient/NavWayPoints.h"
#include "ambient/UpdatePosition.h"
#include "ambient/WayPoints.h"
#include "ambient/moveToPoint.h"
#include "platform/animation/AnimationAsset.h"
#include "platform/animation/AnimationController.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace bf::test {
namespace {

class WalkersTest : public testing::Test {
  protected:
    void SetUp() override { world.log().addSink(&sink); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.frame();
    }
    SceneObject& point(const Vec3& p, SceneObject* parent = nullptr) {
        SceneObject& o = world.createObject("Point", parent);
        o.transform().setPosition(p);
        return o;
    }
    World world;
    CaptureSink sink;
};

// With one point the index wraps to the same target, so the truck overshoots, turns round and
// crosses it again. At speed 6 a frame covers 0.1 units, which keeps the swing well under 0.5.
TEST_F(WalkersTest, WayPointsWithOnePointKeepsCrossingIt) {
    SceneObject& root = world.createObject("Loop");
    point({10, 0, 0}, &root);
    SceneObject& truck = world.createObject("Forklift");
    auto& w = truck.addComponent<WayPoints>();
    w.wayPointsRoot = &root;
    w.Stop = 0.5f;
    w.speed = 6;
    frames(1);
    ASSERT_EQ(w.wayPoints.size(), 1u);
    float minX = 100, maxX = -100;
    for (int i = 0; i < 60 * 4; ++i) {
        frames(1);
        // The first 10 units take about 100 frames at speed 6, so the first two seconds are left
        // out of the measured range.
        if (i > 120) {
            minX = std::min(minX, truck.transform().position().x);
            maxX = std::max(maxX, truck.transform().position().x);
        }
    }
    EXPECT_LT(minX, 10.0f);
    EXPECT_GT(maxX, 10.0f);
    EXPECT_LT(maxX - minX, 0.5f) << "it stays near the point, passing it back and forth";
}

// Speed 0 freezes the distance at exactly 2, so the comparison with Stop alone decides whether the
// index moves.
TEST_F(WalkersTest, WayPointsCountsAPointReachedOnlyStrictlyWithinStop) {
    SceneObject& root = world.createObject("Loop");
    point({0, 0, 2}, &root);
    point({0, 0, 50}, &root);
    SceneObject& truck = world.createObject("Forklift");
    auto& w = truck.addComponent<WayPoints>();
    w.wayPointsRoot = &root;
    w.Stop = 2; // exactly the distance to the first point: not reached yet
    w.speed = 0;
    // The index is read through the type registry, by its registered field name.
    const FieldInfo* index = typeOf<WayPoints>().findField("wayPointIndex");
    frames(2);
    EXPECT_EQ(index->type->read(index->address(&w)).number, 0);
    w.Stop = 2.001f;
    frames(1);
    EXPECT_EQ(index->type->read(index->address(&w)).number, 1);
}

// At the default speed the truck comes within 1 unit of the first point after 55 frames, so by
// frame 61 it has already gained x on the way to the second. It must face each target at once,
// with no gradual turn.
TEST_F(WalkersTest, WayPointsLoopsInChildOrderAtItsSpeedAndTurnsAtOnce) {
    SceneObject& root = world.createObject("Loop");
    point({0, 0, 10}, &root);
    point({10, 0, 10}, &root);
    point({10, 0, 0}, &root);
    SceneObject& truck = world.createObject("Forklift");
    auto& w = truck.addComponent<WayPoints>();
    w.wayPointsRoot = &root;
    w.Stop = 1;
    frames(1);
    EXPECT_NEAR(glm::dot(truck.transform().forward(), Vec3(0, 0, 1)), 1, 1e-5f);
    EXPECT_NEAR(truck.transform().position().z, 10.0f / 60.0f, 1e-4f) << "speed 10 by default";
    frames(60); // past the first point, now heading for the second
    EXPECT_GT(truck.transform().position().x, 0.5f);
    frames(60 * 6);
    // Round the loop: it passes near every point again.
    float nearest = 100;
    // The triangle measures 10 + 10 + 14.1 units, about 3.4 s at speed 10, so a window of four
    // seconds covers a full lap wherever it begins.
    for (int i = 0; i < 60 * 4; ++i) {
        frames(1);
        nearest = std::min(nearest, glm::distance(truck.transform().position(), Vec3(10, 0, 0)));
    }
    EXPECT_LT(nearest, 1.0f);
}

constexpr const char* kRunIdle = R"({ "format": 1, "parameters": { "Run": false, "Idle": true },
  "entry": "Idle", "states": [ { "name": "Idle", "length": 1, "loop": true } ] })";

// Builds a guard at the origin with two patrol points along negative z and a player at a given
// distance along x. The look component starts disabled, so a test can see the patrol script enable
// it.
class PatrolTest : public WalkersTest {
  protected:
    void build(float playerDistance) {
        player = &world.createObject("Player");
        player->setTag("Player");
        player->transform().setPosition({playerDistance, 0, 0});
        guard = &world.createObject("Guard");
        agent = &guard->addComponent<NavAgent>();
        std::string error;
        auto asset = AnimationAsset::parse(kRunIdle, "RunIdle.anim.json", "RunIdle", error);
        ASSERT_TRUE(asset) << error;
        anim = &guard->addComponent<AnimationController>();
        anim->setAsset(asset);
        look = &guard->addComponent<AILook>();
        look->setEnabled(false);
        patrol = &guard->addComponent<NavWayPoints>();
        patrol->wayPoints = {&point({0, 0, -20}), &point({0, 0, -40})};
        // One frame is enough for the guard to choose its behaviour for the given distance, so
        // tests can check the result straight after build.
        frames(1);
    }
    // Offsets the player from the guard's current position, as the guard may have moved since; the
    // distance is then x exactly.
    void putPlayerAt(float x) {
        player->transform().setPosition({guard->transform().position().x + x,
                                         guard->transform().position().y,
                                         guard->transform().position().z});
    }
    SceneObject* player = nullptr;
    SceneObject* guard = nullptr;
    NavAgent* agent = nullptr;
    AnimationController* anim = nullptr;
    AILook* look = nullptr;
    NavWayPoints* patrol = nullptr;
};

// Past 50 units the guard ignores the player: it heads for the first point with the patrol
// stopping distance of 5 and has not entered the attack state.
TEST_F(PatrolTest, BeyondFiftyItPatrolsAndRuns) {
    build(55);
    EXPECT_TRUE(agent->hasDestination());
    EXPECT_EQ(agent->destination(), Vec3(0, 0, -20));
    EXPECT_FLOAT_EQ(agent->stoppingDistance, 5);
    EXPECT_TRUE(anim->getBool("Run"));
    EXPECT_FALSE(anim->getBool("Idle"));
    EXPECT_FALSE(patrol->IsAttack);
}

// The band between 40 and 50 starts neither patrol nor approach. A guard that begins there has no
// destination, and its animation stays as the asset set it.
TEST_F(PatrolTest, AtFortyFiveNothingHappens) {
    build(45);
    EXPECT_FALSE(agent->hasDestination());
    EXPECT_FALSE(anim->getBool("Run"));
    EXPECT_FALSE(patrol->IsAttack);
}

// Reaching a point includes equality here, whereas WayPoints wants the distance to be strictly
// less than Stop.
TEST_F(PatrolTest, ItMovesOnWhenWithinTheStoppingDistanceOfAPoint) {
    build(500);
    guard->transform().setPosition({0, 0, -15}); // exactly 5 from point 0: counts
    frames(1);
    EXPECT_EQ(patrol->wayPointIndex, 1);
    EXPECT_EQ(agent->destination(), Vec3(0, 0, -40));
}

// Approach begins under 40 units and raises IsAttack, which stays set afterwards. The stopping
// distance becomes 30, so the guard runs at 35 and idles at 25.
TEST_F(PatrolTest, WithinFortyItApproachesForGood) {
    build(35);
    EXPECT_TRUE(patrol->IsAttack);
    EXPECT_TRUE(look->enabled());
    EXPECT_FLOAT_EQ(agent->stoppingDistance, 30);
    EXPECT_TRUE(anim->getBool("Run")) << "35 units is beyond the stopping distance";
    putPlayerAt(25);
    frames(1);
    EXPECT_FALSE(anim->getBool("Run"));
    EXPECT_TRUE(anim->getBool("Idle"));
    // Beyond 50 it heads for the player, logging every frame; it never patrols again.
    sink.lines.clear();
    putPlayerAt(80);
    frames(3);
    EXPECT_EQ(agent->destination(), player->transform().position());
    EXPECT_EQ(sink.texts(LogChannel::Game), std::vector<std::string>(3, " in Range"));
    EXPECT_FLOAT_EQ(agent->stoppingDistance, 30);
    // Between 40 and 50 it keeps its last destination.
    const Vec3 last = agent->destination();
    putPlayerAt(45);
    frames(1);
    EXPECT_EQ(agent->destination(), last);
}

// At 500 units distance alone would mean patrol; the hit flag overrides it and also raises the
// speed.
TEST_F(PatrolTest, OnceHitItApproachesFromAnyDistanceAtSpeedEight) {
    build(500);
    patrol->IsEnemyGotFirstBullet = true;
    frames(1);
    EXPECT_FLOAT_EQ(agent->speed, 8);
    EXPECT_EQ(agent->destination(), player->transform().position());
    EXPECT_TRUE(patrol->IsAttack);
}

// A destroyed player must not be taken for one that is near: the guard keeps its patrol
// destination and does not attack.
TEST_F(PatrolTest, WithoutAPlayerItPatrols) {
    build(55);
    world.destroyNow(*player);
    frames(1);
    EXPECT_FALSE(patrol->IsAttack);
    EXPECT_EQ(agent->destination(), Vec3(0, 0, -20));
}

// At speed 5 with Stop 0.5, the first point counts as reached after about 0.9 s and the second
// after about 1.9 s. So after 61 frames the index is 1, and after 121 the component has switched
// itself off.
TEST_F(WalkersTest, MoveToPointAdvancesOnceThenLogsAndDisablesItself) {
    SceneObject& car = world.createObject("Car");
    auto& m = car.addComponent<moveToPoint>();
    m.WayPoint = {&point({0, 0, 5}), &point({0, 0, 10})};
    m.Stop = 0.5f;
    m.speed = 5;
    frames(1);
    frames(60);
    EXPECT_EQ(m.Index, 1);
    EXPECT_TRUE(m.enabled());
    frames(60);
    EXPECT_FALSE(m.enabled());
    EXPECT_FALSE(m.isReached) << "disabling clears it";
    EXPECT_EQ(sink.texts(LogChannel::Game),
              (std::vector<std::string>{"WayPoint Reached", "Closing"}));
    const Vec3 stopped = car.transform().position();
    frames(30);
    EXPECT_EQ(car.transform().position(), stopped);
    m.setEnabled(true); // resumes at the last point and disables itself again
    frames(2);
    EXPECT_FALSE(m.enabled());
    EXPECT_EQ(m.Index, 1);
}

// The point lies 90 degrees to the right. A yaw between 0.5 and 10 after two frames shows the car
// steering gradually, unlike WayPoints, which faces its target immediately.
TEST_F(WalkersTest, MoveToPointBendsTowardsAPointToItsSide) {
    SceneObject& car = world.createObject("Car");
    auto& m = car.addComponent<moveToPoint>();
    m.WayPoint = {&point({10, 0, 0})};
    m.Stop = 0.5f;
    m.speed = 2;
    frames(2);
    const float yaw = quatToEuler(car.transform().rotation()).y;
    EXPECT_GT(yaw, 0.5f);
    EXPECT_LT(yaw, 10.0f) << "a partial turn per step";
}

// The script finds its goal by the main camera rather than by a reference set here. Gravity is off
// so that it cannot add to the motion, and x must stay 0 because the camera is straight ahead
// along z.
TEST_F(WalkersTest, MoveTowardsPushesTheBodyTowardsTheMainCamera) {
    SceneObject& cam = world.createObject("Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    cam.transform().setPosition({0, 0, 10});
    SceneObject& box = world.createObject("Box");
    box.addComponent<BoxCollider>();
    auto& body = box.addComponent<PhysicsBody>();
    body.kinematic = false;
    body.useGravity = false;
    auto& push = box.addComponent<MoveTowards>();
    push.force = 50;
    frames(30);
    EXPECT_GT(box.transform().position().z, 0.1f);
    EXPECT_NEAR(box.transform().position().x, 0, 1e-4f);
}

// The turn is tied to the mesh's visibility changing: showing it adds the anchor's yaw of 180
// degrees and hiding it takes that yaw back. Position and the ignored contacts do not wait for
// this and are in place after the first frame, while the mesh is still hidden.
TEST_F(WalkersTest, UpdatePositionPinsAndTurnsByTheAnchorYawAsTheMeshShowsAndHides) {
    SceneObject& anchor = world.createObject("Anchor");
    anchor.addComponent<BoxCollider>();
    anchor.transform().setPosition({3, 1, 2});
    anchor.transform().setEulerAngles({0, 180, 0});
    SceneObject& rider = world.createObject("Rider");
    auto& ownCollider = rider.addComponent<BoxCollider>();
    SceneObject& skinObject = world.createObject("Skin", &rider);
    auto& skin = skinObject.addComponent<SkinnedMeshRenderer>();
    skin.setEnabled(false);
    auto& pin = rider.addComponent<UpdatePosition>();
    pin.Anchor = &anchor;
    pin.AnchorRotation = &anchor;
    pin.IsYRotate = true;
    frames(1);
    EXPECT_EQ(rider.transform().position(), Vec3(3, 1, 2));
    EXPECT_TRUE(physics().isIgnoringContacts(ownCollider, *anchor.getComponent<BoxCollider>()));
    const Quat start = rider.transform().rotation();
    skin.setEnabled(true);
    frames(1);
    EXPECT_NEAR(angleBetween(rider.transform().rotation(), start), 180, 1e-2f);
    EXPECT_TRUE(pin.IsOnce);
    // If the turn were repeated each frame, five more half turns would bring the rider back to its
    // start, so the odd number of frames makes a repeat visible.
    frames(5);
    EXPECT_NEAR(angleBetween(rider.transform().rotation(), start), 180, 1e-2f)
        << "once per showing";
    skin.setEnabled(false);
    frames(1);
    EXPECT_NEAR(angleBetween(rider.transform().rotation(), start), 0, 1e-2f);
    EXPECT_FALSE(pin.IsOnce);
}

// The last tag in the list that has objects wins: Ghost has none, so Crate is used, although the
// player at 5 units is closer than either crate. Among the crates the one at 8 beats the one at
// 20.
TEST_F(WalkersTest,
       AILookTurnsToTheNearestOfTheLastTagWithObjectsAndChoosesAgainAfterThreeSeconds) {
    SceneObject& me = world.createObject("Guard");
    auto& look = me.addComponent<AILook>();
    look.TargetTag = {"Player", "Crate", "Ghost"};
    SceneObject& player = point({0, 0, 5});
    player.setTag("Player");
    SceneObject& farCrate = point({-20, 0, 0});
    farCrate.setTag("Crate");
    SceneObject& nearCrate = point({8, 0, 0});
    nearCrate.setTag("Crate");
    frames(1);
    const FieldInfo* target = typeOf<AILook>().findField("target");
    EXPECT_EQ(target->type->read(target->address(&look)).ref, &nearCrate);
    // Two seconds are allowed for the turn, since it is gradual; the crate on positive x
    // corresponds to a yaw of 90.
    frames(120);
    EXPECT_NEAR(quatToEuler(me.transform().rotation()).y, 90, 0.5f);
    nearCrate.setTag("Untagged");
    // With the 121 frames already run this makes 183, just past three seconds, when the target is
    // chosen again and only the far crate still has the tag.
    frames(60 + 2);
    EXPECT_EQ(target->type->read(target->address(&look)).ref, &farCrate) << "chosen again";
}

} // namespace
} // namespace bf::test

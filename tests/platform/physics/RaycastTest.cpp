/*
 * Casts rays through small scenes and checks which collider is found first, at what distance, and
 * how soon a change to a collider is seen. The fixture puts four objects on the z axis; first()
 * casts along them, returns the name of the nearest hit and keeps the details in last. Tests that
 * depend on whether triggers count set queriesHitTriggers before casting. The field tests use a
 * fresh world for each case instead of the fixture.
 */
#include <functional>

#include <gtest/gtest.h>

#include "ContactJournal.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CapsuleController.h"
#include "platform/physics/SphereCollider.h"

namespace bf::test {
namespace {

class Raycast : public testing::Test {
  protected:
    // Along +z: a trigger at z 2, a layer-2 box at z 4, a sphere at z 6, a box at z 10.
    void SetUp() override {
        add<BoxCollider>("Volume", 2, 0, true);
        add<BoxCollider>("Hidden", 4, 2, false);
        add<SphereCollider>("Ball", 6, 0, false);
        add<BoxCollider>("Wall", 10, 5, false);
    }

    template <class C> SceneObject& add(const char* name, float z, int layer, bool trigger) {
        SceneObject& o = world.createObject(name);
        o.transform().setPosition({0, 0, z});
        o.setLayer(layer);
        // The size fields keep their defaults, so each shape reaches 0.5 from its centre and its
        // near side is at z - 0.5.
        o.addComponent<C>().isTrigger = trigger;
        return o;
    }

    std::string first(float maxDistance = INFINITY,
                      std::uint32_t mask = PhysicsWorld::kDefaultRaycastLayers) {
        RaycastHit hit;
        // The direction has length 3 on purpose of the measure: distances are still expected in
        // world units, not in multiples of this vector.
        if (!physics().raycast({0, 0, -5}, {0, 0, 3}, hit, maxDistance, mask)) return "none";
        // Written only on a hit, so after "none" it still describes an earlier ray.
        last = hit;
        return hit.collider->object().name();
    }

    World world;
    RaycastHit last;
};

TEST_F(Raycast, NearestHitWithTriggersMasksAndLength) {
    struct Case {
        const char* name;
        bool triggers;
        std::uint32_t mask;
        float maxDistance;
        const char* expected;
        float distance;
    };
    const std::uint32_t all = ~0u;
    // The ray starts at z -5, so a hit is at 5 + z - 0.5: 6.5 for Volume, 8.5 for Hidden, 10.5 for
    // Ball and 14.5 for Wall. The default mask leaves out layer 2, which is why Ball is found
    // behind Hidden. A hit exactly at the maximum distance still counts, as 6.5 against 6.4 shows.
    const Case cases[] = {
        {"triggers count by default", true, PhysicsWorld::kDefaultRaycastLayers, INFINITY, "Volume",
         6.5f},
        {"triggers off", false, PhysicsWorld::kDefaultRaycastLayers, INFINITY, "Ball", 10.5f},
        {"layer 2 when asked", false, all, INFINITY, "Hidden", 8.5f},
        {"only layer 5", true, 1u << 5, INFINITY, "Wall", 14.5f},
        {"too short", true, PhysicsWorld::kDefaultRaycastLayers, 6.4f, "none", 0},
        {"just long enough", true, PhysicsWorld::kDefaultRaycastLayers, 6.5f, "Volume", 6.5f},
        {"no layers", true, 0u, INFINITY, "none", 0},
    };
    for (const Case& c : cases) {
        physics().queriesHitTriggers = c.triggers;
        ASSERT_EQ(first(c.maxDistance, c.mask), c.expected) << c.name;
        if (std::string(c.expected) == "none") continue;
        EXPECT_NEAR(last.distance, c.distance, 1e-4f) << c.name;
        EXPECT_NEAR(last.point.z, -5.0f + c.distance, 1e-4f) << c.name;
        EXPECT_NEAR(last.normal.z, -1.0f, 1e-4f) << c.name;
    }
}

TEST_F(Raycast, SeesMovedAndSwitchedOffColliders) {
    physics().queriesHitTriggers = false;
    SceneObject* ball = world.findObject("Ball");
    EXPECT_EQ(first(), "Ball");
    world.frame(); // moves are seen once the physics catches up: at a step or a new frame
    ball->transform().setPosition({3, 0, 6});
    world.frame();
    EXPECT_EQ(first(), "Wall");
    ball->transform().setPosition({0, 0, 6});
    // No frame runs from here on: switching a collider off or on shows in the very next query.
    // Once back on, the ball is found at the position set just above.
    ball->setActive(false);
    EXPECT_EQ(first(), "Wall");
    ball->setActive(true);
    EXPECT_EQ(first(), "Ball");
}

// The physics looks only at objects whose transforms told it they changed, and at each
// collider's own fields: every kind of change must still reach the next frame's queries.
TEST_F(Raycast, SeesEveryKindOfChangeByTheNextFrame) {
    physics().queriesHitTriggers = false;
    SceneObject& carrier = world.createObject("Carrier");
    SceneObject* ball = world.findObject("Ball");
    auto& sphere = *ball->getComponent<SphereCollider>();
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* expected;
    };
    // The cases share one ball and run in order, each starting from the state the one before left.
    // The growing case, for example, needs the centre still 4 to the side: radius 5 then covers
    // the ray, and radius 0.5 no longer does.
    const Case cases[] = {
        {"layer set to the skipped one", [&] { ball->setLayer(2); }, "Wall"},
        {"layer set back", [&] { ball->setLayer(0); }, "Ball"},
        {"parented under a moved parent",
         [&] {
             carrier.transform().setPosition({5, 0, 0});
             // Passing false keeps the local position, so the ball moves with its new parent to
             // (5, 0, 6), off the ray. Had the world position been kept, the ball would still be
             // hit.
             ball->transform().setParent(&carrier.transform(), false);
         },
         "Wall"},
        {"parent moved back",
         [&] {
             carrier.transform().setPosition({0, 0, 0});
         },
         "Ball"},
        {"centre moved aside",
         [&] {
             sphere.center = {4, 0, 0};
         },
         "Wall"},
        {"grown to reach the ray", [&] { sphere.radius = 5.0f; }, "Ball"},
        {"shrunk", [&] { sphere.radius = 0.5f; }, "Wall"},
        {"centre back",
         [&] {
             sphere.center = {0, 0, 0};
         },
         "Ball"},
        {"made a trigger", [&] { sphere.isTrigger = true; }, "Wall"},
    };
    for (const Case& c : cases) {
        c.change();
        world.frame();
        EXPECT_EQ(first(), c.expected) << c.name;
    }
}

// Scripts write size fields directly, telling no one: each kind's fields must still shape
// its collider by the next frame. One collider of default size at the origin per case.
TEST(RaycastFields, EveryKindsSizeFieldsReachTheNextFrame) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> add;
        std::function<void(SceneObject&)> change;
        Vec3 from;      // the ray runs towards the origin
        float distance; // to the first hit after the change; -1 for no hit
    };
    const Vec3 side{-10, 0, 0}, above{0, 10, 0};
    // The component is looked up on each call, so the table holds no pointer into a world that
    // ends with its case.
    auto box = [](SceneObject& o) -> BoxCollider& { return *o.getComponent<BoxCollider>(); };
    auto ball = [](SceneObject& o) -> SphereCollider& { return *o.getComponent<SphereCollider>(); };
    auto pill = [](SceneObject& o) -> CapsuleCollider& {
        return *o.getComponent<CapsuleCollider>();
    };
    auto walker = [](SceneObject& o) -> CapsuleController& {
        return *o.getComponent<CapsuleController>();
    };
    auto addBox = [](SceneObject& o) { o.addComponent<BoxCollider>(); };
    auto addBall = [](SceneObject& o) { o.addComponent<SphereCollider>(); };
    auto addPill = [](SceneObject& o) { o.addComponent<CapsuleCollider>(); };
    auto addWalker = [](SceneObject& o) { o.addComponent<CapsuleController>(); };
    // Rays start 10 from the origin, so the distance is 10 minus the shape's reach towards them: a
    // box 4 wide gives 10 - 2 = 8, a capsule of height 8 seen from above 10 - 4 = 6. The
    // controller raised by 2 has its top at 2 + 1 = 3, hence 7. An unseen change would leave the
    // box at 9.5, so it could not pass unnoticed.
    const Case cases[] = {
        {"box size", addBox,
         [&](SceneObject& o) {
             box(o).size = {4, 1, 1};
         },
         side, 8},
        {"box centre", addBox,
         [&](SceneObject& o) {
             box(o).center = {1, 0, 0};
         },
         side, 10.5f},
        {"box made a trigger", addBox, [&](SceneObject& o) { box(o).isTrigger = true; }, side, -1},
        {"sphere radius", addBall, [&](SceneObject& o) { ball(o).radius = 3; }, side, 7},
        {"capsule radius", addPill, [&](SceneObject& o) { pill(o).radius = 2; }, side, 8},
        {"capsule axis", addPill, [&](SceneObject& o) { pill(o).axis = 0; }, side, 9},
        {"capsule height", addPill, [&](SceneObject& o) { pill(o).height = 8; }, above, 6},
        {"controller radius", addWalker, [&](SceneObject& o) { walker(o).radius = 1.5f; }, side,
         8.5f},
        {"controller height", addWalker, [&](SceneObject& o) { walker(o).height = 6; }, above, 7},
        {"controller centre", addWalker,
         [&](SceneObject& o) {
             walker(o).center = {0, 2, 0};
         },
         above, 7},
    };
    for (const Case& c : cases) {
        World world;
        physics().queriesHitTriggers = false;
        SceneObject& o = world.createObject("Shape");
        c.add(o);
        // This frame lets the physics take in the default shape first, so the change that follows
        // is an update and not part of the collider's creation.
        world.frame();
        c.change(o);
        world.frame();
        RaycastHit hit;
        const bool hits = physics().raycast(c.from, -c.from, hit);
        // The -1 of an expected miss makes the right side false.
        ASSERT_EQ(hits, c.distance >= 0) << c.name;
        if (hits) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
        }
    }
}

TEST_F(Raycast, OriginInsideAColliderSeesBeyondIt) {
    physics().queriesHitTriggers = true;
    RaycastHit hit;
    // The ray starts at the centre of Volume, which would count as a trigger here but contains the
    // origin. Hidden is on the skipped layer, so Ball comes next.
    ASSERT_TRUE(physics().raycast({0, 0, 2}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->object().name(), "Ball");
}

TEST_F(Raycast, HitsTurnedCapsules) {
    SceneObject& pole = world.createObject("Pole");
    pole.transform().setPosition({0, 5, 0});
    pole.transform().setRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1)));
    auto& cap = pole.addComponent<CapsuleCollider>(); // its y axis now lies along world -x
    cap.radius = 0.25f;
    cap.height = 4.0f;
    RaycastHit hit;
    // The capsule spans x -2 to 2 with rounded ends from 1.75 outwards, so x 1.5 meets the
    // straight part, whose top is at 5 + 0.25. At x 2.3 the ray passes the end.
    ASSERT_TRUE(physics().raycast({1.5f, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &cap);
    EXPECT_NEAR(hit.point.y, 5.25f, 1e-4f);
    EXPECT_FALSE(physics().raycast({2.3f, 10, 0}, {0, -1, 0}, hit, 100.0f, 1u)); // past its end
}

} // namespace
} // namespace bf::test

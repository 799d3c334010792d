/*
 * Moves a capsule over a floor and against boxes, and checks where it ends up and what it reports.
 * walk() calls move() directly, without running world frames, so positions can be read straight
 * afterwards; only the trigger test runs a physics step. Hits gather in the recorder on the
 * worker, while enter messages go to a journal shared by all tests, which SetUp empties.
 */
#include <gtest/gtest.h>

#include "ContactJournal.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleController.h"

namespace bf::test {
namespace {

class CapsuleControllerTest : public testing::Test {
  protected:
    void SetUp() override {
        contactJournal().clear();
        box("Floor", {0, -0.5f, 0}, {100, 1, 100});
        SceneObject& w = world.createObject("Worker");
        w.transform().setPosition({0, 0.02f, 0}); // feet on the floor; centre 1 above them
        capsule = &w.addComponent<CapsuleController>();
        capsule->center = {0, 1, 0};
        recorder = &w.addComponent<ContactRecorder>();
    }

    SceneObject& box(const char* name, Vec3 at, Vec3 size, bool trigger = false) {
        SceneObject& o = world.createObject(name);
        o.transform().setPosition(at);
        auto& b = o.addComponent<BoxCollider>();
        b.size = size;
        b.isTrigger = trigger;
        o.addComponent<ContactRecorder>();
        return o;
    }

    // Moves as a character script does each frame: input velocity plus gravity.
    void walk(Vec3 velocity, int frames) {
        const float dt = 1.0f / 60.0f;
        for (int i = 0; i < frames; ++i) {
            // On the ground the fall speed restarts at 20/60, about 0.33 units/s downwards, so
            // each move still presses onto the floor. In the air it keeps adding up.
            fall = capsule->isGrounded() ? -20.0f * dt : fall - 20.0f * dt;
            // move() takes a displacement, hence the product with dt.
            capsule->move((velocity + Vec3(0, fall, 0)) * dt);
        }
    }

    Vec3 feet() const { return capsule->transform().position(); }

    World world;
    CapsuleController* capsule = nullptr;
    ContactRecorder* recorder = nullptr;
    // Kept between calls of walk(), so a fall begun in one call goes on at the same speed in the
    // next.
    float fall = 0;
};

TEST_F(CapsuleControllerTest, WalksOnFlatGroundAndStaysGrounded) {
    walk({6, 0, 0}, 60);
    EXPECT_TRUE(capsule->isGrounded());
    EXPECT_NEAR(feet().x, 6.0f, 0.01f);
    // The floor's top is at y = 0, and the capsule rests one skin width above it.
    EXPECT_NEAR(feet().y, capsule->skinWidth, 2e-3f);
    ASSERT_FALSE(recorder->hits.empty());
    const CapsuleHit& hit = recorder->hits.back();
    EXPECT_EQ(hit.collider->object().name(), "Floor");
    EXPECT_EQ(hit.controller, capsule);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(hit.moveDirection), 1.0f, 1e-4f);
    EXPECT_GT(hit.moveDirection.x, 0.9f);
}

TEST_F(CapsuleControllerTest, StopsAtAWallAndReportsIt) {
    box("Wall", {3, 1, 0}, {1, 3, 10}); // face at x = 2.5
    walk({6, 0, 0}, 60);
    // The face at 2.5 less 0.5 for the capsule's radius gives 2.0, and the skin width is kept free
    // as well.
    EXPECT_NEAR(feet().x, 2.0f - capsule->skinWidth, 2e-3f);
    bool wall = false;
    for (const CapsuleHit& h : recorder->hits)
        if (h.collider->object().name() == "Wall") wall = h.normal.x < -0.99f;
    EXPECT_TRUE(wall);
}

TEST_F(CapsuleControllerTest, FallsUntilItLands) {
    capsule->transform().setPosition({0, 3, 0});
    // Ten frames drop it by about 20 * 55 / 3600 = 0.3 units, so from height 3 it is still in the
    // air.
    walk({0, 0, 0}, 10);
    EXPECT_FALSE(capsule->isGrounded());
    walk({0, 0, 0}, 60);
    EXPECT_TRUE(capsule->isGrounded());
    EXPECT_NEAR(feet().y, capsule->skinWidth, 2e-3f);
}

TEST_F(CapsuleControllerTest, TriggerVolumesSeeTheCapsuleButDoNotStopIt) {
    box("Zone", {3, 1, 0}, {1, 2, 2}, true);
    walk({6, 0, 0}, 30);
    EXPECT_GT(feet().x, 2.9f);
    // Drops whatever the walk may have logged, so the comparison covers the physics step alone.
    contactJournal().clear();
    physicsStep(world);
    EXPECT_EQ(contactJournal(),
              (std::vector<std::string>{"Worker:enter:Zone", "Zone:enter:Worker"}));
}

TEST_F(CapsuleControllerTest, IgnoredCollidersDoNotBlock) {
    SceneObject& wall = box("Wall", {3, 1, 0}, {1, 3, 10});
    physics().ignoreContacts(*capsule, *wall.getComponent<Collider>());
    walk({6, 0, 0}, 60);
    // Without the exemption it would stop near x = 2; the full walk is 6 units.
    EXPECT_GT(feet().x, 5.9f);
}

TEST_F(CapsuleControllerTest, DisabledControllerDoesNotMove) {
    capsule->setEnabled(false);
    capsule->move({1, 0, 0});
    EXPECT_EQ(feet().x, 0.0f);
}

} // namespace
} // namespace bf::test

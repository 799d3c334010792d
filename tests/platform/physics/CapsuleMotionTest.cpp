/*
 * Drives moveCapsule against small worlds of boxes and checks where the capsule ends up, whether
 * it counts as grounded and what it touched. A Walker carries the state from one move to the next:
 * the centre and grounded flag that a move returns are the input of the following one, and the
 * fall speed depends on that flag. Tests either call move directly for one exact displacement or
 * let walk split a velocity into many short moves with gravity added.
 */
#include "platform/physics/CapsuleMotion.h"

#include <gtest/gtest.h>

using namespace bf::phys;

namespace {

// A capsule of radius 0.5 and height 2 walking over a floor at y = 0, fed 50 moves a
// second the way a character script would: sideways input plus gravity.
class Walker {
  public:
    Walker() {
        addBox({0, -0.5f, 0}, {50, 0.5f, 50}, glm::quat(1, 0, 0, 0)); // floor, top at y = 0
    }

    ProxyId addBox(glm::vec3 c, glm::vec3 half, glm::quat q) {
        ProxyDesc d;
        d.shape = Shape::box(c, half, q);
        // Key and owner match, so each box counts as an object of its own. Numbers count up from 1
        // and stay well clear of the walker's 999.
        d.key = d.owner = nextKey++;
        return world.add(d);
    }

    CapsuleMoveResult move(glm::vec3 displacement) {
        // Cleared before each move, so a test that reads contacts afterwards sees those of the
        // last move alone.
        contacts.clear();
        CapsuleSelf self{999, 999, grounded};
        CapsuleMoveResult r = moveCapsule(world, center, displacement, settings, self, contacts);
        center = r.center;
        grounded = r.grounded;
        return r;
    }

    // Walks for `seconds` at `velocity` (horizontal), with gravity pressing down.
    void walk(glm::vec3 velocity, float seconds) {
        const float dt = 0.02f;
        for (float t = 0; t < seconds; t += dt) {
            // On the ground the fall speed is reset to -0.4, which is 0.008 downwards per move,
            // enough to keep pressing on the floor. In the air it grows by 0.4 a move.
            fall = grounded ? -20.0f * dt : fall - 20.0f * dt;
            move((velocity + glm::vec3(0, fall, 0)) * dt);
        }
    }

    float bottom() const { return center.y - settings.height * 0.5f; }

    CollisionWorld world;
    CapsuleMoveSettings settings;
    glm::vec3 center{0, 1.0f + 0.01f, 0};
    bool grounded = true;
    float fall = 0;
    std::uint32_t nextKey = 1;
    std::vector<CapsuleContact> contacts;
};

} // namespace

TEST(CapsuleMotion, StaysGroundedOnFlatGround) {
    Walker w;
    for (int i = 0; i < 100; ++i) {
        CapsuleMoveResult r = w.move({0.05f, -0.008f, 0.0f});
        ASSERT_TRUE(r.grounded) << "move " << i;
    }
    // 100 moves of 0.05 add up to 5, so contact with the floor must not cost any sideways travel.
    EXPECT_NEAR(w.center.x, 5.0f, 1e-3f);
    EXPECT_NEAR(w.bottom(), w.settings.skin, 2e-3f);
    ASSERT_EQ(w.contacts.size(), 1u);
    EXPECT_NEAR(w.contacts[0].normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(w.contacts[0].point.y, 0.0f, 1e-3f);
}

TEST(CapsuleMotion, FallsAndLands) {
    Walker w;
    w.center.y = 5.0f;
    w.grounded = false;
    // The bottom starts 4 above the floor. At 20 per second squared that drop takes about 0.63
    // seconds, so 2 seconds leave ample time to land and settle.
    w.walk({0, 0, 0}, 2.0f);
    EXPECT_TRUE(w.grounded);
    EXPECT_NEAR(w.bottom(), w.settings.skin, 2e-3f);
}

TEST(CapsuleMotion, SlidesAlongAWall) {
    Walker w;
    w.addBox({2.0f, 1.0f, 0}, {0.5f, 2, 20}, glm::quat(1, 0, 0, 0)); // wall face at x = 1.5
    w.walk({3, 0, 3}, 2.0f);                                         // diagonally into the wall
    // The face at 1.5 less the radius 0.5 gives 1.0, and the capsule stays one skin further off.
    EXPECT_NEAR(w.center.x, 1.0f - w.settings.skin, 2e-3f);
    EXPECT_NEAR(w.center.z, 6.0f, 0.1f); // the along-wall part is kept
    EXPECT_TRUE(w.grounded);
    bool touchedWall = false;
    for (const CapsuleContact& c : w.contacts)
        touchedWall |= c.normal.x < -0.99f;
    EXPECT_TRUE(touchedWall);
}

TEST(CapsuleMotion, DoesNotTunnelThroughThinBoxes) {
    Walker w;
    w.addBox({3.0f, 1.0f, 0}, {0.01f, 2, 2}, glm::quat(1, 0, 0, 0));
    w.move({20.0f, 0, 0}); // one huge step
    // The box is 0.02 thick, so testing just the end position, near x = 20, would miss it.
    EXPECT_LT(w.center.x, 3.0f - 0.5f);
}

struct SlopeCase {
    float degrees;
    bool climbs;
};

TEST(CapsuleMotion, ClimbsGentleSlopesAndStopsAtSteepOnes) {
    const SlopeCase cases[] = {{20, true}, {40, true}, {50, false}, {70, false}};
    for (const SlopeCase& c : cases) {
        Walker w;
        // A ramp rising along +x from its foot at x = 2.
        float a = glm::radians(c.degrees);
        float halfLength = 6.0f;
        glm::quat q = glm::angleAxis(a, glm::vec3(0, 0, 1));
        glm::vec3 along = q * glm::vec3(1, 0, 0), normal = q * glm::vec3(0, 1, 0);
        // Going half the length up the slope and half the thickness below its surface puts the
        // lower edge of the top face exactly at (2, 0, 0), whatever the angle.
        glm::vec3 centre = glm::vec3(2, 0, 0) + along * halfLength - normal * 0.5f;
        w.addBox(centre, {halfLength, 0.5f, 5}, q);
        w.walk({3, 0, 0}, 3.0f);
        if (c.climbs) {
            EXPECT_GT(w.bottom(), 1.0f) << c.degrees << " degrees";
            EXPECT_TRUE(w.grounded) << c.degrees << " degrees";
        } else {
            EXPECT_LT(w.bottom(), 0.1f) << c.degrees << " degrees";
            EXPECT_LT(w.center.x, 2.0f) << c.degrees << " degrees";
        }
    }
}

struct StepCase {
    float height;
    bool climbs;
};

TEST(CapsuleMotion, ClimbsStepsLowerThanTheStepOffset) {
    const StepCase cases[] = {{0.1f, true}, {0.25f, true}, {0.4f, false}, {0.8f, false}};
    for (const StepCase& c : cases) {
        Walker w;
        // The step spans x from 2.5 to 5.5 with its base on the floor. An unhindered walk covers
        // 4, so a climber finishes on top of it, not beyond it.
        w.addBox({4.0f, c.height * 0.5f, 0}, {1.5f, c.height * 0.5f, 5}, glm::quat(1, 0, 0, 0));
        w.walk({2, 0, 0}, 2.0f);
        if (c.climbs) {
            EXPECT_GT(w.center.x, 3.0f) << c.height;
            EXPECT_NEAR(w.bottom(), c.height + w.settings.skin, 0.01f) << c.height;
        } else {
            // Stopped at the step's face (a low one meets the round bottom a little later).
            EXPECT_NEAR(w.center.x, 2.0f, 0.015f) << c.height;
            // For the 0.4 step the centre of the round end is about 0.1 above the edge, so it
            // meets it at sqrt(0.25 - 0.01) = 0.49 sideways, near x = 2.01. That is why x above
            // has a tolerance of 0.015.
            EXPECT_NEAR(w.bottom(), w.settings.skin, 0.01f) << c.height;
        }
    }
}

TEST(CapsuleMotion, IgnoresItsOwnerAndTriggers) {
    Walker w;
    ProxyDesc own;
    own.shape = Shape::box({2, 1, 0}, {0.5f, 1, 1}, glm::quat(1, 0, 0, 0));
    own.key = 50;
    own.owner = 999; // the walker's own object
    w.world.add(own);
    ProxyDesc volume = own;
    // The copy needs another owner, or it would be passed over for belonging to the walker and the
    // trigger flag would go untested.
    volume.key = volume.owner = 51;
    volume.trigger = true;
    volume.shape = volume.shape.translated({2, 0, 0});
    w.world.add(volume);
    w.walk({3, 0, 0}, 2.0f);
    EXPECT_GT(w.center.x, 5.5f);
}

TEST(CapsuleMotion, SameMovesSameResult) {
    auto run = [] {
        Walker w;
        w.addBox({3, 0.1f, 1}, {1, 0.1f, 1}, glm::quat(glm::radians(glm::vec3(0, 30, 0))));
        w.addBox({6, 1, -1}, {0.3f, 1, 3}, glm::quat(glm::radians(glm::vec3(0, 60, 0))));
        w.walk({4, 0, 1}, 3.0f);
        return w.center;
    };
    glm::vec3 a = run(), b = run();
    // Compared bit for bit, not within a tolerance: each run builds a fresh Walker, so nothing may
    // carry over between them.
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

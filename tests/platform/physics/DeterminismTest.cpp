/*
 * Builds a pseudo-random scene from a seed, runs it for 300 frames and folds the outcome into one
 * 64-bit number, so two runs can be compared with a single equality. Walkers move themselves in
 * onFrame, kinematic bodies are shifted by hand before each frame, and the balls are left to the
 * physics. The contact journal is a static shared between runs: runYard empties it on entry and
 * leaves it filled on return.
 */
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "ContactJournal.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CapsuleController.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/SphereCollider.h"

namespace bf::test {
namespace {

struct Walk : Component {
    Vec3 velocity{0, 0, 0};
    void onFrame() override {
        if (auto* c = object().getComponent<CapsuleController>())
            c->move((velocity + Vec3(0, -5, 0)) * (1.0f / 60.0f));
    }
};

// A random yard of boxes, volumes, falling bodies, kinematic movers and walking capsules,
// run for five seconds; the hash covers every final position and every report in order.
std::uint64_t runYard(unsigned seed) {
    contactJournal().clear();
    World world;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(-15.0f, 15.0f), u(0.0f, 1.0f);
    SceneObject& floor = world.createObject("floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().size = {60, 1, 60};
    std::vector<SceneObject*> all;
    for (int i = 0; i < 120; ++i) {
        SceneObject& o = world.createObject("o" + std::to_string(i));
        o.transform().setPosition({pos(rng), 0.5f + 4.0f * u(rng), pos(rng)});
        // The fixed y of 1 keeps the axis from having zero length, so normalize is defined for any
        // draw.
        o.transform().setRotation(
            glm::angleAxis(6.28f * u(rng), glm::normalize(Vec3(u(rng), 1, u(rng)))));
        o.addComponent<ContactRecorder>();
        switch (i % 5) {
        case 0: { // volume
            auto& b = o.addComponent<BoxCollider>();
            b.size = {2, 2, 2};
            b.isTrigger = true;
            break;
        }
        case 1: { // falling ball
            o.addComponent<SphereCollider>().radius = 0.3f + 0.4f * u(rng);
            auto& body = o.addComponent<PhysicsBody>();
            body.kinematic = false;
            // pos spans -15 to 15, so each horizontal component lies between -3 and 3 units a
            // second.
            body.velocity = {pos(rng) * 0.2f, 0, pos(rng) * 0.2f};
            break;
        }
        case 2: { // kinematic mover
            o.addComponent<CapsuleCollider>();
            o.addComponent<PhysicsBody>().velocity = {pos(rng) * 0.1f, 0, 0};
            break;
        }
        case 3: { // walker
            o.addComponent<CapsuleController>().center = {0, 1, 0};
            o.addComponent<Walk>().velocity = {pos(rng) * 0.2f, 0, pos(rng) * 0.2f};
            break;
        }
        default: // crate
            o.addComponent<BoxCollider>().size = {1 + u(rng), 1 + u(rng), 1 + u(rng)};
        }
        all.push_back(&o);
    }
    for (int f = 0; f < 300; ++f) {
        // The shift comes before the frame, so that frame already works with the new position.
        // Falling balls have kinematic cleared and are skipped here.
        for (SceneObject* o : all) // kinematic movers slide along x
            if (auto* b = o->getComponent<PhysicsBody>(); b && b->kinematic)
                o->transform().setPosition(o->transform().position() + b->velocity / 60.0f);
        world.frame();
    }
    std::uint64_t h = 1469598103934665603ull;
    // Multiplying after each xor makes the result depend on order, so the same reports in another
    // sequence change the hash.
    auto mix = [&](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (SceneObject* o : all) {
        Vec3 p = o->transform().position();
        std::uint32_t bits[3];
        // Hashing the raw bits makes the comparison exact: a difference in the last bit of one
        // coordinate counts.
        std::memcpy(bits, &p, sizeof bits);
        for (std::uint32_t b : bits)
            mix(b);
    }
    for (const std::string& line : contactJournal())
        for (char c : line)
            mix(static_cast<unsigned char>(c));
    // The lines are mixed without a separator, so the count tells one line "ab" from the two lines
    // "a" and "b".
    mix(contactJournal().size());
    return h;
}

TEST(PhysicsDeterminism, SameYardTwiceSameFinalState) {
    std::uint64_t first = runYard(5);
    // Read now, because the next runYard clears the journal.
    std::size_t reports = contactJournal().size();
    EXPECT_GT(reports, 20u); // the yard is busy enough to mean something
    EXPECT_EQ(runYard(5), first);
    // A hash that ignored the scene would pass the check above but fail this one.
    EXPECT_NE(runYard(6), first);
}

} // namespace
} // namespace bf::test

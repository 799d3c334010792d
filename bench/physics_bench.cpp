// Physics: trigger steps, ray casts and capsule moves, each measured on our kernel and on
// Bullet (btDbvtBroadphase, its narrow phase and rayTest) over the same scene; and the
// movers' tree on its own.
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include "PhysicsScene.h"

#include "platform/core/World.h"
#include "platform/physics/AabbTree.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CapsuleController.h"
#include "platform/physics/CapsuleMotion.h"
#include "platform/physics/CollisionWorld.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace bf {
namespace {

using namespace benchscene;
using phys::Shape;
using phys::ShapeKind;

// Steps our kernel with 2,000 movers among 10,000 things that stay put: makeScene lists the movers
// last, so the loops start at index 10000. The Bullet version below builds its scene with the same
// arguments, and the two must be changed together or their times no longer compare.
void BM_Physics_TriggerStep_Ours(benchmark::State& state) {
    std::vector<Thing> things = makeScene(10000, 2000, 1);
    phys::CollisionWorld world;
    std::vector<phys::ProxyId> ids = addThings(world, things);
    std::vector<phys::ContactEvent> leaves, enters;
    // Run once before timing, so the pairs that already overlap in the starting scene are reported
    // here and do not inflate reports_per_step.
    world.updateContacts(leaves, enters);
    std::size_t events = 0, steps = 0;
    for (auto _ : state) {
        for (std::size_t i = 10000; i < things.size(); ++i) {
            advance(things[i]);
            // ids runs parallel to things, so one index names both the thing and its proxy.
            world.setShape(ids[i], things[i].shape);
        }
        // Emptied every step so that the sizes added to events count this step alone. clear()
        // keeps the capacity, so later steps can reuse the storage.
        leaves.clear();
        enters.clear();
        world.updateContacts(leaves, enters);
        events += leaves.size() + enters.size();
        ++steps;
    }
    state.counters["tracked_pairs"] = static_cast<double>(world.pairCount());
    state.counters["reports_per_step"] = static_cast<double>(events) / static_cast<double>(steps);
}
BENCHMARK(BM_Physics_TriggerStep_Ours)->Unit(benchmark::kMillisecond);

void BM_Physics_TriggerStep_Bullet(benchmark::State& state) {
    std::vector<Thing> things = makeScene(10000, 2000, 1);
    BulletScene bullet(things, true);
    for (auto _ : state) {
        for (std::size_t i = 10000; i < things.size(); ++i) {
            advance(things[i]);
            // The index i is how the Bullet scene finds its object for this thing, so things must
            // keep the order it was constructed from.
            bullet.place(i, things[i]);
        }
        bullet.step();
    }
    state.counters["manifolds"] = bullet.manifolds();
}
BENCHMARK(BM_Physics_TriggerStep_Bullet)->Unit(benchmark::kMillisecond);

// The same step through the engine (scene objects, transforms, reports) is Goal_PhysicsStep.

// ---- ray casts ----

void BM_Physics_Raycast_Ours(benchmark::State& state) {
    std::vector<Thing> things = makeScene(10000, 0, 2);
    phys::CollisionWorld world;
    // Proxies are added by hand here instead of through addThings, because the layer is chosen per
    // index.
    for (std::size_t i = 0; i < things.size(); ++i) {
        phys::ProxyDesc d;
        d.shape = things[i].shape;
        // Keys start at 1: thing 0 gets key and owner 1, thing 9999 gets 10000.
        d.key = d.owner = static_cast<std::uint32_t>(i + 1);
        d.trigger = things[i].trigger;
        // Indices 0, 16, 32 and so on go to layer 2, which makes 625 of 10,000 things, and the
        // rest to layer 0. The layer argument of raycast thus has two layers to tell apart.
        d.layer = i % 16 == 0 ? 2 : 0;
        world.add(d);
    }
    // Done after the last add and outside the timed loop, so the rays are measured on the prepared
    // world and its preparation is not.
    world.optimize();
    std::vector<Ray> rays = makeRays(4096);
    std::size_t hits = 0, i = 0;
    for (auto _ : state) {
        // The mask wraps the index without a division: 4095 is followed by 0. It works because the
        // ray count is a power of two, so 4096 above and 4095 here must change together.
        const Ray& r = rays[i++ & 4095];
        phys::RayHit hit;
        hits +=
            world.raycast(r.from, r.dir, r.length, PhysicsWorld::kDefaultRaycastLayers, true, hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_rate"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Physics_Raycast_Ours);

void BM_Physics_Raycast_Bullet(benchmark::State& state) {
    std::vector<Thing> things = makeScene(10000, 0, 2);
    BulletScene bullet(things, false);
    std::vector<Ray> rays = makeRays(4096);
    std::size_t hits = 0, i = 0;
    for (auto _ : state) {
        const Ray& r = rays[i++ & 4095];
        btVector3 from(r.from.x, r.from.y, r.from.z);
        // Bullet takes two end points instead of a direction and a length. A ray from x = 1 along
        // +x with length 50 ends at x = 51.
        glm::vec3 e = r.from + r.dir * r.length;
        btVector3 to(e.x, e.y, e.z);
        // The callback remembers the closest hit so far and Bullet clips against it, so each ray
        // needs a fresh one. A reused callback would carry the previous ray's fraction and hit
        // into the next.
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        bullet.world().rayTest(from, to, cb);
        hits += cb.hasHit();
        benchmark::DoNotOptimize(cb.m_closestHitFraction);
    }
    state.counters["hit_rate"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Physics_Raycast_Bullet);

// ---- capsule moves ----

// A yard of walls, low steps, ramps (some too steep) and thin posts on a floor, and
// capsules walking through it, turning every second.
void BM_Physics_CapsuleMove(benchmark::State& state) {
    phys::CollisionWorld world;
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> xz(-25.0f, 25.0f), u(0.0f, 1.0f);
    std::uint32_t key = 1;
    // Each shape becomes its own owner, with keys counting up from 1. Key 0 stays unused, which
    // the walkers rely on when they pass zeros as their own identity.
    auto add = [&](Shape s) {
        phys::ProxyDesc d;
        d.shape = s;
        d.key = d.owner = key++;
        world.add(d);
    };
    // The floor spans 30 m either way from the origin, beyond the 25 m range in which obstacles
    // and walkers are placed.
    add(Shape::box({0, -0.5f, 0}, {30, 0.5f, 30}, glm::quat(1, 0, 0, 0)));
    for (int i = 0; i < 300; ++i) {
        glm::vec3 at(xz(rng), 0, xz(rng));
        glm::quat yaw = glm::angleAxis(6.2831853f * u(rng), glm::vec3(0, 1, 0));
        // The kinds take turns, so 300 obstacles give 75 of each.
        switch (i % 4) {
        case 0: // wall
            add(Shape::box(at + glm::vec3(0, 1.5f, 0), {2.0f, 1.5f, 0.2f}, yaw));
            break;
        case 1: // step
            // The centre is at 0.1 m and the half height runs from 0.1 to 0.2 m, so the top lies
            // 0.2 to 0.3 m above the floor.
            add(Shape::box(at + glm::vec3(0, 0.1f, 0), {1.0f, 0.1f + 0.1f * u(rng), 1.0f}, yaw));
            break;
        case 2: { // ramp, 15 to 60 degrees
            glm::quat tilt =
                glm::angleAxis(glm::radians(15.0f + 45.0f * u(rng)), glm::vec3(0, 0, 1));
            // The tilt is applied first and the yaw second. Turning about the vertical leaves the
            // slope as drawn, so the yaw changes only the way the ramp faces.
            add(Shape::box(at, {2.0f, 0.3f, 1.0f}, yaw * tilt));
            break;
        }
        default: // post
            add(Shape::capsule(at + glm::vec3(0, 1, 0), glm::vec3(0, 1, 0), 0.15f, 2.0f));
        }
    }
    world.optimize();
    // The vertical speed is kept in fall, apart from the horizontal velocity, so a new heading or
    // a turn at the edge does not disturb a fall.
    struct Walker {
        glm::vec3 center;
        glm::vec3 velocity;
        float fall = 0;
        bool grounded = false;
    };
    std::vector<Walker> walkers;
    for (int i = 0; i < 16; ++i)
        walkers.push_back({{xz(rng), 1.5f, xz(rng)}, {}, 0, false});
    phys::CapsuleMoveSettings settings;
    std::vector<phys::CapsuleContact> contacts;
    std::size_t moves = 0;
    const float dt = 1.0f / 60.0f;
    for (auto _ : state) {
        // Each iteration moves one walker by one 1/60 s step, so the reported time is for a single
        // move. A given walker has its turn every 16 iterations.
        Walker& w = walkers[moves % walkers.size()];
        // With 16 walkers the period is 960 moves, and the test holds for moves 0 to 15, 960 to
        // 975 and so on. Each walker so gets a heading on its first move and a new one after 60
        // moves of its own, one second of its time.
        if (moves % (walkers.size() * 60) < walkers.size()) {
            float a = 6.2831853f * u(rng);
            w.velocity = glm::vec3(std::cos(a), 0, std::sin(a)) * 6.0f;
        }
        // On the ground the fall speed restarts at -20/60, about -0.33 m/s, instead of zero, so
        // the walker is still pressed down. In the air it adds up: -0.33, -0.67, -1.0 after three
        // moves.
        w.fall = w.grounded ? -20.0f * dt : w.fall - 20.0f * dt;
        contacts.clear();
        // The grounded state from this walker's previous move goes into the next one, so a
        // walker's moves depend on their order.
        phys::CapsuleSelf self{0, 0, w.grounded};
        phys::CapsuleMoveResult r = phys::moveCapsule(
            world, w.center, (w.velocity + glm::vec3(0, w.fall, 0)) * dt, settings, self, contacts);
        w.center = r.center;
        w.grounded = r.grounded;
        if (std::abs(w.center.x) > 24 || std::abs(w.center.z) > 24) w.velocity = -w.velocity;
        ++moves;
    }
}
BENCHMARK(BM_Physics_CapsuleMove);

// ---- the movers' trees ----

// Boxes like the yard's movers: fat boxes around small shapes spread over the yard.
std::vector<phys::Aabb> moverBoxes(int count) {
    // The fixed seed gives the same boxes on every call, so the rebuild and the query benchmark
    // work on identical input for 2,000 boxes.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-100.0f, 100.0f), y(0.0f, 20.0f), size(0.25f, 1.25f),
        margin(0.3f, 1.5f);
    std::vector<phys::Aabb> boxes;
    for (int i = 0; i < count; ++i) {
        glm::vec3 c(x(rng), y(rng), x(rng));
        glm::vec3 h(size(rng), size(rng), size(rng));
        boxes.push_back(phys::Aabb{c - h, c + h}.grown(margin(rng)));
    }
    return boxes;
}

// A fresh tree's first rebuild, as the first step does it with leaves added for it.
void BM_Physics_TreeRebuild(benchmark::State& state) {
    std::vector<phys::Aabb> boxes = moverBoxes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The clock stands still while the leaves go in, so only rebuild() and reading the height
        // are timed.
        state.PauseTiming();
        phys::AabbTree tree;
        for (std::uint32_t i = 0; i < boxes.size(); ++i)
            tree.insertForRebuild(boxes[i], i);
        state.ResumeTiming();
        tree.rebuild();
        benchmark::DoNotOptimize(tree.height());
        state.PauseTiming();
        // The tree's destructor runs at the end of the loop body, when the clock is running again.
        // Assigning an empty tree first moves the release of the full one into the pause.
        tree = phys::AabbTree{};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Physics_TreeRebuild)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Every leaf's box asked of the rebuilt tree: the walk a pair search makes, so the tree's
// quality shows here.
void BM_Physics_TreeQuery(benchmark::State& state) {
    std::vector<phys::Aabb> boxes = moverBoxes(static_cast<int>(state.range(0)));
    phys::AabbTree tree;
    for (std::uint32_t i = 0; i < boxes.size(); ++i)
        tree.insertForRebuild(boxes[i], i);
    tree.rebuild();
    std::size_t found = 0;
    for (auto _ : state) {
        for (const phys::Aabb& b : boxes)
            tree.query(b, [&](std::uint32_t) {
                ++found;
                return true;
            });
    }
    benchmark::DoNotOptimize(found);
    state.counters["height"] = tree.height();
    // An item is one box query, not one leaf found: 2,000 per iteration.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(boxes.size()));
}
BENCHMARK(BM_Physics_TreeQuery)->Arg(2000)->Unit(benchmark::kMicrosecond);

// ---- determinism ----

std::uint64_t hashRun(unsigned seed) {
    std::vector<Thing> things = makeScene(3000, 600, seed);
    phys::CollisionWorld world;
    std::vector<phys::ProxyId> ids = addThings(world, things);
    std::uint64_t h = 1469598103934665603ull;
    // Multiplying after each xor makes the result depend on the order of the values, so the same
    // events reported in another order change the hash.
    auto mix = [&](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    std::vector<phys::ContactEvent> leaves, enters;
    for (int step = 0; step < 100; ++step) {
        for (std::size_t i = 3000; i < things.size(); ++i) {
            advance(things[i]);
            world.setShape(ids[i], things[i].shape);
        }
        leaves.clear();
        enters.clear();
        world.updateContacts(leaves, enters);
        // Leaves put keyA in the high half and enters put keyB there, so the two kinds hash
        // differently. For keys 1 and 2 a leave mixes 0x0000000100000002 and an enter
        // 0x0000000200000001.
        for (const auto& e : leaves)
            mix((std::uint64_t(e.keyA) << 32) | e.keyB);
        for (const auto& e : enters)
            mix((std::uint64_t(e.keyB) << 32) | e.keyA);
    }
    for (const Thing& t : things) {
        std::uint32_t bits[3];
        // The raw bits of the three floats are hashed, so a difference in the last bit of a
        // position counts.
        std::memcpy(bits, &t.shape.center, sizeof bits);
        for (std::uint32_t b : bits)
            mix(b);
    }
    return h;
}

void BM_Physics_DeterministicRun(benchmark::State& state) {
    bool same = true;
    // Each iteration makes two complete runs from newly built scenes. After a mismatch the &&
    // skips further runs and the result stays false.
    for (auto _ : state)
        same = same && hashRun(9) == hashRun(9);
    // A mismatch shows up only as 0 in this counter; the benchmark itself still completes.
    state.counters["same_hash"] = same ? 1 : 0;
}
BENCHMARK(BM_Physics_DeterministicRun)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace bf

/*
 * Tests the collision world and its static hierarchy mostly by comparing them with a slower or
 * plainer way to the same answer. Random shapes go into the structure under test, and a loop over
 * all shapes, a second walk or a second world gives the expected result. Contacts are checked
 * through the enter and leave events of updateContacts, rays through the nearest hit, and the
 * hierarchy through the items it visits and, in some tests, their order. Random numbers come from
 * fixed seeds.
 */
#include "platform/physics/CollisionWorld.h"
#include "platform/physics/Narrowphase.h"
#include "platform/physics/RayTests.h"
#include "platform/physics/StaticBvh.h"
#include "platform/physics/Workers.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>

using namespace bf::phys;

namespace {

// Positions are squeezed to 0.3 in height so that shapes crowd together and overlap often. Four
// normal draws, normalised, give an evenly spread rotation. C++ leaves the order of constructor
// and function arguments open, so the same seed may give other shapes on another compiler: compare
// results within one run instead of writing down expected values.
Shape randomShape(std::mt19937& rng, float spread) {
    std::uniform_real_distribution<float> pos(-spread, spread), size(0.2f, 1.2f);
    std::normal_distribution<float> n(0.0f, 1.0f);
    glm::vec3 c(pos(rng), pos(rng) * 0.3f, pos(rng));
    glm::quat q = glm::normalize(glm::quat(n(rng), n(rng), n(rng), n(rng)));
    switch (rng() % 3) {
    case 0:
        return Shape::box(c, {size(rng), size(rng), size(rng)}, q);
    case 1:
        return Shape::sphere(c, size(rng));
    default:
        // The radius falls between 0.08 and 0.48 and the last argument between 0.9 and 2.9.
        return Shape::capsule(c, q * glm::vec3(0, 1, 0), 0.4f * size(rng), 2.0f * size(rng) + 0.5f);
    }
}

// The test's own copy of what the world was last told about a proxy. Each change must be made here
// and in the world, or the brute-force truth drifts away from it.
struct Mirror {
    ProxyDesc desc;
    ProxyId id;
};

// A pair counts when one of the two is a trigger, one of them reports and they belong to different
// objects. The same proxy may fill both roles.
bool interesting(const ProxyDesc& a, const ProxyDesc& b) {
    return (a.trigger || b.trigger) && (a.reports || b.reports) && a.owner != b.owner;
}

} // namespace

// Random churn (adds, removes, moves, flag changes, rebuilds of the static hierarchy):
// the reported enters and leaves always add up to exactly the overlapping pairs of interest.
TEST(CollisionWorld, ReportsTrackTheTruthThroughChurn) {
    std::mt19937 rng(42);
    CollisionWorld world;
    std::map<std::uint32_t, Mirror> live; // by key
    // Pairs that have entered and not yet left, lower key first, built up from the events alone.
    std::set<std::pair<std::uint32_t, std::uint32_t>> touching;
    std::uint32_t nextKey = 1;
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int step = 0; step < 250; ++step) {
        int changes = 1 + static_cast<int>(rng() % 12);
        for (int c = 0; c < changes; ++c) {
            float r = u(rng);
            // Below 30 proxies each change is an add. At 250 a roll under 0.35 falls through to
            // the removal branch, so the count stays within bounds.
            if ((r < 0.35f && live.size() < 250) || live.size() < 30) {
                ProxyDesc d;
                d.shape = randomShape(rng, 12.0f);
                d.key = nextKey++;
                // Key 7 gets owner 6 and so shares an object with key 6; that pair must never be
                // reported.
                d.owner = d.key % 7 == 0 ? d.key - 1 : d.key; // some share an object
                d.trigger = u(rng) < 0.4f;
                d.reports = u(rng) < 0.5f;
                d.layer = static_cast<std::uint32_t>(rng() % 4);
                live[d.key] = {d, world.add(d)};
            } else if (r < 0.5f) {
                auto it = std::next(live.begin(), static_cast<long>(rng() % live.size()));
                world.remove(it->second.id);
                // Pairs of a removed proxy are dropped here by hand, because no leave is expected
                // for them: one that did arrive would find nothing to erase below and fail.
                for (auto t = touching.begin(); t != touching.end();)
                    t = (t->first == it->first || t->second == it->first) ? touching.erase(t) : ++t;
                live.erase(it);
            } else if (r < 0.9f) {
                auto it = std::next(live.begin(), static_cast<long>(rng() % live.size()));
                // After the doubling below, up to 1 each way along x and z, about the size of a
                // shape, so pairs both form and break.
                glm::vec3 move(u(rng) - 0.5f, 0.0f, u(rng) - 0.5f);
                it->second.desc.shape = it->second.desc.shape.translated(move * 2.0f);
                world.setShape(it->second.id, it->second.desc.shape);
            } else {
                auto it = std::next(live.begin(), static_cast<long>(rng() % live.size()));
                ProxyDesc& d = it->second.desc;
                // The shape stays put, so pairs must be able to enter or leave on a change of
                // flags alone.
                d.trigger = u(rng) < 0.4f;
                d.reports = u(rng) < 0.5f;
                world.setFlags(it->second.id, d.trigger, d.reports, d.layer);
            }
        }
        // Rebuilds at steps 25, 75, 125, 175 and 225, just before the contacts are updated, so
        // moving proxies into the new hierarchy must not invent or lose an event.
        if (step % 50 == 25) world.optimize();
        std::vector<ContactEvent> leaves, enters;
        world.updateContacts(leaves, enters);
        // Leaves are applied before enters. Erasing must find the pair, and inserting below must
        // find it absent, so a stray leave or a repeated enter fails at once.
        for (const ContactEvent& e : leaves)
            ASSERT_EQ(touching.erase({e.keyA, e.keyB}), 1u);
        for (const ContactEvent& e : enters)
            ASSERT_TRUE(touching.insert({e.keyA, e.keyB}).second);
        // Strictly rising keys: enters come sorted and without duplicates.
        for (std::size_t i = 1; i < enters.size(); ++i)
            ASSERT_LT(std::make_pair(enters[i - 1].keyA, enters[i - 1].keyB),
                      std::make_pair(enters[i].keyA, enters[i].keyB));

        std::set<std::pair<std::uint32_t, std::uint32_t>> truth;
        // The map is ordered by key, so starting b after a gives each pair once with the lower key
        // first, the same form as the events. At 250 proxies that is 31,125 pairs.
        for (auto a = live.begin(); a != live.end(); ++a)
            for (auto b = std::next(a); b != live.end(); ++b)
                if (interesting(a->second.desc, b->second.desc) &&
                    overlaps(a->second.desc.shape, b->second.desc.shape))
                    truth.insert({a->first, b->first});
        ASSERT_EQ(touching, truth) << "step " << step;
    }
}

// Whether the hierarchy was built in full (optimize) or roughly for a scene's first step,
// rays see every change made to its proxies since.
TEST(CollisionWorld, RaysFindTheNearestOfStaticAndMovingProxies) {
    for (bool rough : {false, true}) {
        SCOPED_TRACE(rough ? "rough" : "full");
        std::mt19937 rng(8);
        CollisionWorld world;
        std::vector<ProxyDesc> descs;
        std::vector<ProxyId> ids;
        for (std::uint32_t i = 0; i < 600; ++i) {
            ProxyDesc d;
            d.shape = randomShape(rng, 15.0f);
            // Keys start at 1, which leaves 0 free to mean that the brute-force search hit
            // nothing.
            d.key = d.owner = i + 1;
            d.trigger = i % 5 == 0;
            d.layer = i % 3;
            descs.push_back(d);
            ids.push_back(world.add(d));
        }
        std::vector<ContactEvent> leaves, enters;
        if (rough)
            world.updateContacts(leaves, enters); // the first step places them all
        else
            world.optimize(); // all static now
        // Removed entries are marked, not erased, so that descs and ids keep the same indices.
        std::vector<bool> gone(descs.size(), false);
        for (std::size_t i = 0; i < descs.size(); ++i) {
            if (i % 4 == 0) { // a quarter moves into the trees
                descs[i].shape = descs[i].shape.translated({0.5f, 0, 0.5f});
                world.setShape(ids[i], descs[i].shape);
            } else if (i % 7 == 1) { // some change layer in place
                descs[i].layer = (descs[i].layer + 1) % 3;
                world.setFlags(ids[i], descs[i].trigger, false, descs[i].layer);
            } else if (i % 11 == 2) {
                world.remove(ids[i]);
                gone[i] = true;
            }
        }
        std::uniform_real_distribution<float> pos(-18.0f, 18.0f);
        std::normal_distribution<float> n(0.0f, 1.0f);
        for (int r = 0; r < 2000; ++r) {
            glm::vec3 from(pos(rng), pos(rng) * 0.3f, pos(rng));
            glm::vec3 dir = glm::normalize(glm::vec3(n(rng), 0.3f * n(rng), n(rng)));
            // 0b101 lets layers 0 and 2 through and shuts out layer 1. With the trigger switch on
            // every second ray, all four combinations come up.
            std::uint32_t mask = r % 3 == 0 ? ~0u : 0b101u;
            bool triggers = r % 2 == 0;
            RayHit hit;
            bool got = world.raycast(from, dir, 20.0f, mask, triggers, hit);
            float best = 20.0f;
            std::uint32_t bestKey = 0;
            for (std::size_t i = 0; i < descs.size(); ++i) {
                const ProxyDesc& d = descs[i];
                if (gone[i] || !(mask & (1u << d.layer)) || (d.trigger && !triggers)) continue;
                RayShapeHit h;
                // The best distance so far is also the limit for the next test, so farther shapes
                // drop out. On equal distances the lower key wins, which makes the expected proxy
                // independent of the order of the list.
                if (rayShape(from, dir, best, d.shape, h) &&
                    (h.distance < best || (h.distance == best && d.key < bestKey))) {
                    best = h.distance;
                    bestKey = d.key;
                }
            }
            ASSERT_EQ(got, bestKey != 0) << "ray " << r;
            if (got) {
                EXPECT_EQ(world.desc(hit.proxy).key, bestKey) << "ray " << r;
                // Exact on purpose: the hierarchy may change which shapes are tried, not the
                // distance computed for the winner.
                EXPECT_EQ(hit.distance, best);
            }
        }
    }
}

TEST(StaticBvh, QueriesAndRaysWithClassFilters) {
    std::mt19937 rng(3);
    std::vector<StaticBvh::Item> items;
    std::vector<Aabb> boxes;
    for (std::uint32_t i = 0; i < 3000; ++i) {
        Aabb b = aabbOf(randomShape(rng, 40.0f));
        boxes.push_back(b);
        // Every third item is in class 2 and the rest in class 1. The masks used below run through
        // 1, 2 and 3, so each class is asked for alone and both together.
        items.push_back({b, i, static_cast<std::uint8_t>(i % 3 == 0 ? 2 : 1)});
    }
    // A rough build walks slower, never answers differently.
    for (bool rough : {false, true}) {
        SCOPED_TRACE(rough ? "rough" : "full");
        StaticBvh bvh;
        bvh.build(items, {}, rough);
        EXPECT_EQ(bvh.rough(), rough);
        // After renumbering, the walks hand out positions in leaf order, and order turns such a
        // position back into the item's first number. It must be taken before the queries, or
        // their answers couldn't be matched with boxes.
        std::vector<std::uint32_t> order = bvh.renumberInLeafOrder();
        ASSERT_EQ(order.size(), items.size());
        std::uniform_real_distribution<float> pos(-45.0f, 45.0f);
        for (int q = 0; q < 300; ++q) {
            glm::vec3 c(pos(rng), pos(rng) * 0.3f, pos(rng));
            Aabb probe{c - glm::vec3(3.0f), c + glm::vec3(3.0f)};
            unsigned classes = 1u + static_cast<unsigned>(q % 3);
            std::set<std::uint32_t> got, expected;
            bvh.query(probe, classes, [&](std::uint32_t item) {
                got.insert(order[item]);
                return true;
            });
            // The query must return the exact set: a box that the probe misses is as much a
            // failure as one left out.
            for (std::uint32_t i = 0; i < boxes.size(); ++i)
                if (boxes[i].overlaps(probe) && (items[i].classes & classes)) expected.insert(i);
            ASSERT_EQ(got, expected) << "query " << q;

            glm::vec3 dir = glm::normalize(glm::vec3(pos(rng), pos(rng) * 0.1f, pos(rng)));
            std::set<std::uint32_t> walked;
            bvh.raycast(c, dir, 30.0f, classes, [&](std::uint32_t item, float maxT) {
                walked.insert(order[item]);
                // Returning maxT unchanged keeps the ray at full length. A shorter value would let
                // the walk skip boxes that the check below expects.
                return maxT;
            });
            glm::vec3 inv(1.0f / dir.x, 1.0f / dir.y, 1.0f / dir.z);
            for (std::uint32_t i = 0; i < boxes.size(); ++i) {
                if (!(items[i].classes & classes)) continue;
                // Checked in one direction only: each box the ray enters must be visited, but
                // extra visits are allowed. A negative entry is taken as a miss.
                if (detail::rayBoxEntry(boxes[i], c, inv, 30.0f) >= 0.0f) {
                    EXPECT_TRUE(walked.count(i)) << "ray " << q << " missed " << i;
                }
            }
        }
    }
}

// The vector walk visits exactly what the plain one visits, in the same order, and stops
// where it is told to: boxes that only touch, a single item, leaves not yet renumbered.
TEST(StaticBvh, QueryEachVisitsAsQueryDoes) {
    struct Case {
        const char* name;
        std::uint32_t count;
        bool rough, renumbered;
    } cases[] = {
        {"one item", 1, false, true},
        {"a few", 7, false, false},
        {"full", 3000, false, true},
        {"rough", 3000, true, true},
        {"not renumbered", 3000, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(c.count);
        std::vector<StaticBvh::Item> items;
        for (std::uint32_t i = 0; i < c.count; ++i)
            items.push_back({aabbOf(randomShape(rng, 40.0f)), 100 + i,
                             static_cast<std::uint8_t>(i % 3 == 0 ? 2 : 1)});
        StaticBvh bvh;
        bvh.build(items, {}, c.rough);
        if (c.renumbered) bvh.renumberInLeafOrder();
        std::uniform_real_distribution<float> pos(-45.0f, 45.0f), size(0.0f, 6.0f);
        for (int q = 0; q < 400; ++q) {
            // One probe in two only touches an item's box, at its highest or lowest corner.
            const Aabb& item = items[rng() % items.size()].box;
            const glm::vec3 c0(pos(rng), pos(rng) * 0.3f, pos(rng)), e(size(rng));
            // The first two kinds of probe share a single corner point with the chosen item,
            // growing away from its highest or lowest corner. There a strict comparison in one
            // walk and a loose one in the other would give different answers.
            Aabb probe = q % 4 == 0   ? Aabb{item.max, item.max + e}
                         : q % 4 == 1 ? Aabb{item.min - e, item.min}
                                      : Aabb{c0, c0 + e};
            const unsigned classes = 1u + static_cast<unsigned>(q % 3);
            // Each fifth probe stops early: the callback returns true after the first item and
            // false after the second, so a walk that goes on regardless ends up with a longer
            // list.
            const std::size_t stopAfter = q % 5 == 0 ? 2 : SIZE_MAX;
            std::vector<std::uint32_t> plain, each;
            bvh.query(probe, classes, [&](std::uint32_t u) {
                plain.push_back(u);
                return plain.size() < stopAfter;
            });
            bvh.queryEach(probe, classes, [&](std::uint32_t u) {
                each.push_back(u);
                return each.size() < stopAfter;
            });
            // These are lists, not sets, so the order of the visits counts as well.
            ASSERT_EQ(each, plain) << "probe " << q;
        }
    }
}

// The hierarchy built in parts is one and the same whichever way the parts are run, and
// whatever a hierarchy held before: the same leaf order, the same walks in the same order.
TEST(StaticBvh, SameHierarchyHoweverThePartsRunAndWhenRebuilt) {
    // The seed fixes the boxes, so equal arguments give equal items and different seeds give
    // unrelated scenes.
    auto itemsOf = [](unsigned seed, std::uint32_t count) {
        std::mt19937 rng(seed);
        std::vector<StaticBvh::Item> items;
        for (std::uint32_t i = 0; i < count; ++i)
            items.push_back({aabbOf(randomShape(rng, 40.0f)), i,
                             static_cast<std::uint8_t>(i % 3 == 0 ? 2 : 1)});
        return items;
    };
    const std::vector<StaticBvh::Item> items = itemsOf(3, 5000);
    Workers four(4, false);
    // An empty runner, used for the builds that are to run without help.
    const StaticBvh::Runner none;
    const StaticBvh::Runner threads = [&](int count, const std::function<void(int)>& job) {
        four.run(count, job);
    };
    const StaticBvh::Runner backwards = [](int count, const std::function<void(int)>& job) {
        // Runs the last part first: for a count of 3 the order is 2, 1, 0. A part that leans on a
        // lower-numbered one being done would give a different hierarchy here, on one thread and
        // repeatably.
        for (int i = count; i-- > 0;)
            job(i);
    };
    // What a hierarchy answers, in the order it answers.
    auto walks = [](StaticBvh& bvh) {
        // Renumbering changes the hierarchy, so this is called once per build. The leaf order
        // opens the list and is compared along with the walks.
        std::vector<std::uint32_t> seen = bvh.renumberInLeafOrder();
        // Seeded anew on each call, so every hierarchy is asked the same questions.
        std::mt19937 rng(9);
        std::uniform_real_distribution<float> pos(-45.0f, 45.0f);
        for (int q = 0; q < 100; ++q) {
            glm::vec3 c(pos(rng), pos(rng) * 0.3f, pos(rng));
            // A marker no item number reaches. Without it, an item moved from the end of one walk
            // to the start of the next would go unnoticed.
            seen.push_back(~0u);
            bvh.query({c - glm::vec3(4.0f), c + glm::vec3(4.0f)}, 3u, [&](std::uint32_t item) {
                seen.push_back(item);
                return true;
            });
            seen.push_back(~0u);
            glm::vec3 dir = glm::normalize(glm::vec3(pos(rng), pos(rng) * 0.1f, pos(rng)));
            bvh.raycast(c, dir, 30.0f, 3u, [&](std::uint32_t item, float maxT) {
                seen.push_back(item);
                return maxT;
            });
        }
        return seen;
    };
    for (bool rough : {false, true}) {
        SCOPED_TRACE(rough ? "rough" : "full");
        StaticBvh alone;
        // The reference: a fresh hierarchy built with the empty runner, which every case below
        // must match exactly.
        alone.build(items, none, rough);
        const std::vector<std::uint32_t> expected = walks(alone);
        struct Case {
            const char* name;
            const StaticBvh::Runner* run;
            std::vector<std::uint32_t> before; // sizes of earlier builds into the same one
        } cases[] = {
            {"threads", &threads, {}},
            {"backwards", &backwards, {}},
            {"after a larger and a far smaller build", &threads, {12000, 40}},
            {"again, serial", &none, {5000, 5000}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            StaticBvh bvh;
            for (std::uint32_t size : c.before)
                bvh.build(itemsOf(size, size), *c.run, !rough);
            bvh.build(items, *c.run, rough);
            EXPECT_EQ(bvh.size(), items.size());
            EXPECT_EQ(walks(bvh), expected);
        }
    }
}

// A proxy that jumps far in one step is not expected to keep going as far: its box stretches
// by about its own size, not across the triggers lined up beyond where it landed.
TEST(CollisionWorld, AJumpDoesNotStretchTheBoxAcrossTheScene) {
    CollisionWorld world;
    for (std::uint32_t i = 0; i < 300; ++i) {
        ProxyDesc d;
        // Triggers stand one unit apart from x = 106 to 405. The first begins at 105.6, while the
        // mover will end at 100.5, so nothing touches it after the jump.
        d.shape = Shape::sphere({106.0f + static_cast<float>(i), 0.0f, 0.0f}, 0.4f);
        d.key = d.owner = i + 1;
        d.trigger = true;
        world.add(d);
    }
    world.optimize();
    ProxyDesc mover;
    mover.shape = Shape::sphere({0.0f, 0.0f, 0.0f}, 0.5f);
    mover.key = mover.owner = 1000;
    mover.reports = true;
    ProxyId id = world.add(mover);
    std::vector<ContactEvent> leaves, enters;
    // Settles the mover at the origin first, so that the next change of shape is seen as a jump of
    // 100 and not as a new arrival.
    world.updateContacts(leaves, enters);
    world.setShape(id, Shape::sphere({100.0f, 0.0f, 0.0f}, 0.5f));
    world.updateContacts(leaves, enters);
    EXPECT_TRUE(enters.empty());
    // Pairs can be held before they touch. A box stretched ahead by the whole jump would reach x =
    // 200.5 and take in 95 triggers, well over this bound, although no enter would be reported.
    EXPECT_LT(world.pairCount(), 10u);
}

// A yard large enough that searches, pair tests and rebuilds go to the worker threads: every
// step reports the same contacts in the same order as the calling thread alone, and the
// hierarchy built in parts answers rays as before.
TEST(CollisionWorld, WorkerThreadsChangeNoReportNorItsOrder) {
    Workers four(4, false);
    struct Run {
        CollisionWorld world;
        std::vector<ProxyId> ids;
    } serial, threaded;
    // One world is kept to the calling thread and the other gets the workers. Everything else they
    // are given is the same.
    serial.world.workers = nullptr;
    threaded.world.workers = &four;
    std::mt19937 rng(5);
    std::vector<ProxyDesc> descs;
    std::vector<glm::vec3> velocity;
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (std::uint32_t i = 0; i < 3000; ++i) {
        ProxyDesc d;
        d.shape = randomShape(rng, 16.0f);
        d.key = d.owner = i + 1;
        // The last 600 proxies report and move; the other 2400 do neither, so each pair of
        // interest has at least one mover in it.
        d.reports = i >= 2400;
        d.trigger = u(rng) < (d.reports ? 0.2f : 0.5f);
        descs.push_back(d);
        velocity.push_back(d.reports ? glm::vec3(u(rng) - 0.5f, 0.0f, u(rng) - 0.5f)
                                     : glm::vec3(0.0f));
    }
    for (Run* r : {&serial, &threaded})
        for (const ProxyDesc& d : descs)
            r->ids.push_back(r->world.add(d));
    auto keysOf = [](const std::vector<ContactEvent>& events) {
        // Kept as a list and not sorted, so that a different order of events fails the comparison
        // as well.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> keys;
        for (const ContactEvent& e : events)
            keys.emplace_back(e.keyA, e.keyB);
        return keys;
    };
    std::size_t reports = 0;
    for (int step = 0; step < 60; ++step) {
        for (std::size_t i = 2400; i < descs.size(); ++i) {
            // Half the movers jump a long way now and then, so many search at once.
            float stride = step % 20 == 10 && i % 2 == 0 ? 12.0f : 0.4f;
            // Moved once and then handed to both worlds, so rounding can't make their shapes
            // differ.
            descs[i].shape = descs[i].shape.translated(velocity[i] * stride);
            for (Run* r : {&serial, &threaded})
                r->world.setShape(r->ids[i], descs[i].shape);
        }
        std::vector<ContactEvent> leavesA, entersA, leavesB, entersB;
        serial.world.updateContacts(leavesA, entersA);
        threaded.world.updateContacts(leavesB, entersB);
        ASSERT_EQ(keysOf(leavesA), keysOf(leavesB)) << "step " << step;
        ASSERT_EQ(keysOf(entersA), keysOf(entersB)) << "step " << step;
        // Pairs that are held but not touching appear in no event, so their number is compared
        // separately.
        ASSERT_EQ(serial.world.pairCount(), threaded.world.pairCount()) << "step " << step;
        reports += entersA.size() + leavesA.size();
    }
    // Guards against an empty success: two worlds that report nothing would agree on every step.
    EXPECT_GT(reports, 1000u);
    EXPECT_GT(serial.world.pairCount(), 4096u); // the pair tests went to the threads too
    std::normal_distribution<float> n(0.0f, 1.0f);
    for (int r = 0; r < 200; ++r) {
        glm::vec3 from(n(rng) * 10.0f, 0.0f, n(rng) * 10.0f);
        glm::vec3 dir = glm::normalize(glm::vec3(n(rng), 0.2f * n(rng), n(rng)));
        RayHit a, b;
        // Rays run after the last step, on worlds that have been through all the moves, and must
        // agree on hit or miss before the proxy and the exact distance are compared.
        ASSERT_EQ(serial.world.raycast(from, dir, 30.0f, ~0u, true, a),
                  threaded.world.raycast(from, dir, 30.0f, ~0u, true, b));
        EXPECT_EQ(a.proxy, b.proxy);
        EXPECT_EQ(a.distance, b.distance);
    }
}

/*
 * Builds trees over random boxes, in both build modes, and compares what their queries and
 * raycasts visit with a plain pass over the same boxes. The numbers passed to the callbacks are
 * positions after renumbering, so each goes through the order returned by renumberInLeafOrder
 * before it is compared with an item's own number.
 */
#include "platform/physics/StaticBvh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

using namespace bf::phys;

// Builds of one item, of one part, and of parts holding a single item (an item far from
// the rest is a span of its own): every item is found by its own box and once by a query
// over everything, and rays find what a test of every box finds.
TEST(StaticBvh, FindsEveryItemWhateverTheSizesOfItsParts) {
    struct Case {
        const char* name;
        std::uint32_t count;
        std::uint32_t apart; // items far from the rest, each in its own direction
    } cases[] = {
        {"one item", 1, 0},          {"two items", 2, 0},        {"one part", 700, 0},
        {"one item apart", 1500, 1}, {"several apart", 4000, 5},
    };
    for (const Case& c : cases)
        for (bool rough : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (rough ? ", rough" : ", full"));
            // Seeded with the item count, so both build modes get the same boxes and a failure
            // repeats.
            std::mt19937 rng(c.count);
            std::uniform_real_distribution<float> pos(-40.0f, 40.0f), size(0.2f, 2.0f);
            std::vector<StaticBvh::Item> items;
            for (std::uint32_t i = 0; i < c.count; ++i) {
                glm::vec3 centre(pos(rng), pos(rng) * 0.3f, pos(rng));
                // With i = 0 the centre is (-3000, 0, -3000), with i = 1 it is (3500, 350, 3500),
                // both far outside the cloud, which ends at 40.
                if (i < c.apart)
                    centre = glm::vec3(i % 2 ? 1.0f : -1.0f, 0.1f * i, i % 3 ? 1.0f : -1.0f) *
                             (3000.0f + 500.0f * i);
                const glm::vec3 half(size(rng), size(rng), size(rng));
                items.push_back({{centre - half, centre + half},
                                 i,
                                 static_cast<std::uint8_t>(i % 3 == 0 ? 2 : 1)});
            }
            StaticBvh bvh;
            bvh.build(items, {}, rough);
            ASSERT_EQ(bvh.size(), items.size());
            const std::vector<std::uint32_t> order = bvh.renumberInLeafOrder();
            std::vector<std::uint32_t> sorted = order;
            // The order must be a permutation: a lost or doubled item makes some sorted[i] differ
            // from i.
            std::sort(sorted.begin(), sorted.end());
            for (std::uint32_t i = 0; i < c.count; ++i)
                ASSERT_EQ(sorted[i], i);

            std::vector<int> seen(c.count, 0);
            bvh.query({glm::vec3(-1e6f), glm::vec3(1e6f)}, 3u, [&](std::uint32_t item) {
                ++seen[order[item]];
                return true;
            });
            // Counting the ones catches both faults, since an item seen twice lowers the count
            // just as a missed one does.
            EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(c.count));
            for (const StaticBvh::Item& it : items) {
                bool found = false;
                // Without the stop after a match, the next overlapping item would set found back
                // to false.
                bvh.query(it.box, it.classes, [&](std::uint32_t item) {
                    found = order[item] == it.user;
                    return !found;
                });
                EXPECT_TRUE(found) << "item " << it.user;
            }

            for (int r = 0; r < 50; ++r) {
                const StaticBvh::Item& aim = items[rng() % c.count];
                const glm::vec3 from(pos(rng), 5.0f, pos(rng));
                const glm::vec3 to = 0.5f * (aim.box.min + aim.box.max);
                // The extra 10 carries the ray past the centre of the box it aims at, so that item
                // must be walked.
                const float length = glm::length(to - from) + 10.0f;
                const glm::vec3 dir = glm::normalize(to - from);
                std::set<std::uint32_t> walked;
                bvh.raycast(from, dir, length, 3u, [&](std::uint32_t item, float maxT) {
                    walked.insert(order[item]);
                    // Returning maxT unchanged keeps the ray at full length, so no item is skipped
                    // for lying behind another.
                    return maxT;
                });
                EXPECT_TRUE(walked.count(aim.user)) << "ray " << r;
                const glm::vec3 inv(1.0f / dir.x, 1.0f / dir.y, 1.0f / dir.z);
                // The check goes one way: the walk may visit boxes the ray misses, but may not
                // leave out one that it enters.
                for (const StaticBvh::Item& it : items)
                    if (detail::rayBoxEntry(it.box, from, inv, length) >= 0.0f) {
                        EXPECT_TRUE(walked.count(it.user)) << "ray " << r << " item " << it.user;
                    }
            }
        }
}

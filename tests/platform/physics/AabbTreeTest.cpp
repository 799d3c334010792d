/*
 * Compares a box tree and a set of pair keys with plain containers that undergo the same
 * operations. Tree tests keep the leaf handle that each insertion returns next to the box it
 * stands for, then use the handles to move, remove or look up leaves, also after a rebuild. Query
 * results are checked against a scan of all the boxes. Leaves added with insertForRebuild are
 * queried only once rebuild() has run. Fixed seeds make a failing run repeatable.
 */
#include "platform/physics/AabbTree.h"
#include "platform/physics/PairSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

using namespace bf::phys;

namespace {

// Centres spread over 100 units in x and z but only 20 in y, and half sizes run from 0.1 to 4, so
// the boxes form a flat, crowded layer with many overlaps.
Aabb randomBox(std::mt19937& rng) {
    std::uniform_real_distribution<float> pos(-50.0f, 50.0f), size(0.1f, 4.0f);
    glm::vec3 c(pos(rng), pos(rng) * 0.2f, pos(rng));
    glm::vec3 h(size(rng), size(rng), size(rng));
    return {c - h, c + h};
}

std::set<std::uint32_t> queried(const AabbTree& tree, const Aabb& box) {
    std::set<std::uint32_t> out;
    // Returning true asks the tree to go on, so the set gathers every match. Being a set, it makes
    // the comparison independent of visiting order.
    tree.query(box, [&](std::uint32_t user) {
        out.insert(user);
        return true;
    });
    return out;
}

} // namespace

TEST(AabbTree, QueriesMatchBruteForceThroughChurnAndRebuild) {
    std::mt19937 rng(5);
    AabbTree tree;
    std::map<std::uint32_t, std::pair<std::int32_t, Aabb>> live; // user -> leaf, box
    std::uint32_t nextUser = 0;
    for (int step = 0; step < 3000; ++step) {
        int op = static_cast<int>(rng() % 10);
        // Out of ten draws five insert, two remove and three move, so the tree grows by about 0.3
        // leaves a step. Below ten leaves it always inserts, which also keeps the modulo by
        // live.size() from dividing by zero.
        if (op < 5 || live.size() < 10) {
            Aabb b = randomBox(rng);
            live[nextUser] = {tree.insert(b, nextUser), b};
            ++nextUser;
        } else if (op < 7) {
            auto it = std::next(live.begin(), static_cast<long>(rng() % live.size()));
            tree.remove(it->second.first);
            live.erase(it);
        } else {
            auto it = std::next(live.begin(), static_cast<long>(rng() % live.size()));
            it->second.second = randomBox(rng);
            tree.move(it->second.first, it->second.second);
        }
        // The handles in live are not refreshed here, so the rebuild must keep them valid for the
        // moves and removals of the later steps.
        if (step == 1500) tree.rebuild();
        if (step % 100 == 0) {
            ASSERT_TRUE(tree.isValid()) << "step " << step;
            Aabb probe = randomBox(rng).grown(5.0f);
            std::set<std::uint32_t> expected;
            for (auto& [user, leaf] : live)
                if (leaf.second.overlaps(probe)) expected.insert(user);
            // The sets must be equal, so a query may neither miss a box nor report one that merely
            // lies near the probe.
            ASSERT_EQ(queried(tree, probe), expected) << "step " << step;
        }
    }
    tree.rebuild();
    ASSERT_TRUE(tree.isValid());
    EXPECT_EQ(tree.leafCount(), live.size());
    // Balanced: far below the leaf count, near the logarithm.
    EXPECT_LT(tree.height(), 40);
    for (auto& [user, leaf] : live)
        EXPECT_EQ(tree.user(leaf.first), user);
}

TEST(AabbTree, LeavesAddedForARebuildJoinAtTheRebuild) {
    // The three starts are an empty tree, a single leaf and a tree that already has inner
    // structure.
    for (int placedFirst : {0, 1, 100}) {
        std::mt19937 rng(7);
        AabbTree tree;
        std::map<std::uint32_t, std::pair<std::int32_t, Aabb>> live;
        std::uint32_t user = 0;
        for (; user < static_cast<std::uint32_t>(placedFirst); ++user) {
            Aabb b = randomBox(rng);
            live[user] = {tree.insert(b, user), b};
        }
        // The counter user runs on from the loop above, so the user values stay unique across both
        // ways of inserting.
        for (int i = 0; i < 300; ++i, ++user) {
            Aabb b = randomBox(rng);
            live[user] = {tree.insertForRebuild(b, user), b};
        }
        tree.rebuild();
        ASSERT_TRUE(tree.isValid()) << placedFirst;
        EXPECT_EQ(tree.leafCount(), live.size());
        // Moves and removals after the rebuild keep the tree whole.
        auto second = std::next(live.begin());
        // The mirror is updated together with the tree, or the brute-force scan below would
        // compare against the old box.
        second->second.second = randomBox(rng);
        tree.move(second->second.first, second->second.second);
        tree.remove(live.begin()->second.first);
        live.erase(live.begin());
        ASSERT_TRUE(tree.isValid()) << placedFirst;
        for (int probeIndex = 0; probeIndex < 20; ++probeIndex) {
            Aabb probe = randomBox(rng).grown(5.0f);
            std::set<std::uint32_t> expected;
            for (auto& [u, leaf] : live)
                if (leaf.second.overlaps(probe)) expected.insert(u);
            ASSERT_EQ(queried(tree, probe), expected) << placedFirst;
        }
    }
}

// Counts on each side of every way the build splits, boxes shared and centres equal among
// them: each leaf is still found by its own box, with its user value.
TEST(AabbTree, RebuildKeepsEveryLeafFindableWhateverTheCount) {
    // Huge: boxes so large their areas overflow, so that no cut is cheaper than another.
    enum Spread { Random, SameBox, SameCentre, OnALine, Huge };
    for (int count : {1, 2, 3, 4, 5, 12, 13, 17, 1000})
        for (Spread spread : {Random, SameBox, SameCentre, OnALine, Huge}) {
            // With five spreads, count * 5 + spread gives each combination a seed of its own.
            std::mt19937 rng(static_cast<unsigned>(count * 5 + spread));
            AabbTree tree;
            std::vector<std::pair<std::int32_t, Aabb>> leaves;
            for (int i = 0; i < count; ++i) {
                Aabb b = randomBox(rng);
                // With all boxes equal, neither position nor size offers a way to tell the leaves
                // apart, and the build must still split them.
                if (spread == SameBox) b = {glm::vec3(1.0f), glm::vec3(2.0f)};
                if (spread == SameCentre)
                    b = Aabb{glm::vec3(0.0f), glm::vec3(0.0f)}.grown(0.5f + i);
                if (spread == OnALine)
                    b = Aabb{glm::vec3(i % 7, 0, 0), glm::vec3(i % 7, 0, 0)}.grown(0.25f);
                if (spread == Huge) {
                    // Sides of 2e30 multiply to 4e60, past the largest float of about 3.4e38, so
                    // the area becomes infinite.
                    b.min.y = b.min.z = -1e30f;
                    b.max.y = b.max.z = 1e30f;
                }
                // Every third leaf a twin of the one before it.
                if (i % 3 == 2) b = leaves.back().second;
                leaves.emplace_back(tree.insertForRebuild(b, static_cast<std::uint32_t>(i)), b);
            }
            tree.rebuild();
            ASSERT_TRUE(tree.isValid()) << count << " " << spread;
            // This bound matters for the count of 1000: splitting off one leaf per level would
            // give a height near 999. The smaller counts could not reach 48 even then.
            EXPECT_LT(tree.height(), 48) << count << " " << spread;
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(tree.user(leaves[i].first), static_cast<std::uint32_t>(i));
                bool found = false;
                // Other boxes, twins among them, may be reported before the wanted one. Each call
                // overwrites found, so the walk has to end on the match, which returning false
                // does.
                tree.query(leaves[i].second, [&](std::uint32_t user) {
                    found = user == static_cast<std::uint32_t>(i);
                    return !found;
                });
                EXPECT_TRUE(found) << count << " " << spread << " leaf " << i;
            }
            // The same leaves give the same tree: walked in the same order.
            AabbTree again;
            for (int i = 0; i < count; ++i)
                again.insertForRebuild(leaves[i].second, static_cast<std::uint32_t>(i));
            again.rebuild();
            // Collects into a vector rather than a set because the order of visits is what is
            // compared. The probe reaches 1e6 each way and so overlaps every box used here, the
            // huge ones included.
            auto walk = [](const AabbTree& t) {
                std::vector<std::uint32_t> order;
                t.query(Aabb{glm::vec3(-1e6f), glm::vec3(1e6f)}, [&](std::uint32_t u) {
                    order.push_back(u);
                    return true;
                });
                return order;
            };
            EXPECT_EQ(walk(again), walk(tree)) << count << " " << spread;
        }
}

TEST(AabbTree, RayWalkVisitsEveryBoxOnTheRay) {
    std::mt19937 rng(9);
    AabbTree tree;
    std::vector<Aabb> boxes;
    for (std::uint32_t i = 0; i < 2000; ++i) {
        boxes.push_back(randomBox(rng));
        tree.insert(boxes.back(), i);
    }
    tree.rebuild();
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int r = 0; r < 200; ++r) {
        glm::vec3 o(u(rng) * 60, u(rng) * 10, u(rng) * 60);
        glm::vec3 d = glm::normalize(glm::vec3(u(rng), u(rng) * 0.2f, u(rng)));
        // A direction with zero components makes the reciprocals below infinite, a case that
        // random directions would hardly ever produce.
        if (r % 20 == 0) d = glm::vec3(0, 0, 1); // axis-parallel rays too
        float length = 40.0f;
        std::set<std::uint32_t> visited;
        // Handing maxT back unchanged keeps the ray at full length, so a box found early cannot
        // hide those behind it.
        tree.raycast(o, d, length, [&](std::uint32_t user, float maxT) {
            visited.insert(user);
            return maxT;
        });
        glm::vec3 inv(1.0f / d.x, 1.0f / d.y, 1.0f / d.z);
        for (std::uint32_t i = 0; i < boxes.size(); ++i) {
            // The same entry test is run on every box without the tree. Only missed boxes fail:
            // the tree may visit more than this scan finds.
            float t = detail::rayBoxEntry(boxes[i], o, inv, length);
            if (t >= 0.0f && !std::isnan(t)) {
                EXPECT_TRUE(visited.count(i)) << "ray " << r << " missed box " << i;
            }
        }
    }
}

TEST(PairSet, InsertEraseUnderChurn) {
    std::mt19937_64 rng(1);
    PairSet set;
    std::set<std::uint64_t> mirror;
    for (int i = 0; i < 20000; ++i) {
        // Keys run from 1 to 3000, so 20000 rounds touch each about 6 or 7 times. That brings
        // repeated inserts and erases of absent keys, and key 0 is not used.
        std::uint64_t key = 1 + rng() % 3000;
        if (rng() % 3 == 0) {
            set.erase(key);
            mirror.erase(key);
        } else {
            // insert must return true only when the key was new, as std::set reports in second.
            EXPECT_EQ(set.insert(key), mirror.insert(key).second);
        }
    }
    EXPECT_EQ(set.size(), mirror.size());
    // Walks the whole key range, so keys that were erased are checked for absence as well as the
    // rest for presence.
    for (std::uint64_t k = 1; k <= 3000; ++k)
        ASSERT_EQ(set.contains(k), mirror.count(k) == 1);
}

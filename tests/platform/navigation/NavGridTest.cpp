/*
 * Checks routes over a ground grid, first on grids built by hand from rectangles, then on the grid
 * a world derives from its box colliders. The grid tests build with bounds, a cell size of 0.5,
 * obstacles and a clearance, ask for a path, and inspect its corners. The world tests run a frame
 * after placing or moving objects and before asking for a route, and also check that an agent
 * follows the route and how often the grid is built.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavGrid.h"
#include "platform/navigation/NavMap.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"

namespace bf::test {
namespace {

constexpr float kClearance = 0.4f;

// Every leg of the route keeps clear of every obstacle grown by the clearance.
void expectClearOf(const Vec3& from, const NavPath& path,
                   const std::vector<GroundRect>& obstacles) {
    // The corners leave out the starting point, so the first leg has to be measured from the given
    // start.
    Vec3 at = from;
    for (const Vec3& corner : path.corners) {
        for (int s = 0; s <= 200; ++s) {
            const Vec3 p = at + (corner - at) * (static_cast<float>(s) / 200.0f);
            for (const GroundRect& r : obstacles) {
                // The grown rectangle is pulled in by 0.05, so a route running along its edge
                // passes. For a wall from x = 9 with clearance 0.4, points count as inside only
                // beyond x = 8.65.
                const bool inside =
                    p.x > r.minX - kClearance + 0.05f && p.x < r.maxX + kClearance - 0.05f &&
                    p.z > r.minZ - kClearance + 0.05f && p.z < r.maxZ + kClearance - 0.05f;
                EXPECT_FALSE(inside) << "at " << p.x << "," << p.z;
            }
        }
        at = corner;
    }
}

TEST(NavGridTest, AClearLineIsOneLeg) {
    NavGrid grid;
    grid.build({-10, -10, 10, 10}, 0.5f, {{3, 3, 4, 4}}, kClearance);
    NavPath path;
    // The obstacle grown by 0.4 covers z from 2.6 to 4.4, far from this line at z = -5.
    ASSERT_TRUE(grid.findPath({-5, 0, -5}, {5, 0, -5}, path));
    EXPECT_EQ(path.corners, std::vector<Vec3>{Vec3(5, 0, -5)});
}

TEST(NavGridTest, ARouteGoesRoundAWallAndEndsExactlyAtTheDestination) {
    const std::vector<GroundRect> walls = {{9, -6, 11, 6}};
    NavGrid grid;
    grid.build({-5, -15, 25, 15}, 0.5f, walls, kClearance);
    NavPath path;
    const Vec3 from{0, 0, 0}, to{20, 0, 0};
    ASSERT_TRUE(grid.findPath(from, to, path));
    ASSERT_GE(path.corners.size(), 2u);
    EXPECT_EQ(path.corners.back(), to);
    expectClearOf(from, path, walls);
    const float length = path.lengthFrom(from);
    EXPECT_GT(length, 20.0f);
    // Half the way is at least the slant from the start to the wall's end, about hypot(10, 6.5) =
    // 11.9. Twice that plus 1 allows roughly 24.9, so a route that follows cell steps or swings
    // wide fails.
    EXPECT_LT(length, 2 * std::hypot(10.0f, 6.5f) + 1.0f)
        << "pulled tight round the end of the wall";
}

TEST(NavGridTest, AMazeOfRacksIsWalkedWithoutCuttingCorners) {
    std::vector<GroundRect> racks;
    for (int i = 0; i < 4; ++i) {
        // The racks start at x = -12, -4, 4 and 12, so all four stand between the start at -18 and
        // the goal at 18.
        const float x = -12 + 8.0f * static_cast<float>(i);
        // Alternate gaps at the top and bottom make the route snake through.
        racks.push_back(i % 2 ? GroundRect{x, -10, x + 1, 7} : GroundRect{x, -7, x + 1, 10});
    }
    NavGrid grid;
    grid.build({-20, -12, 20, 12}, 0.5f, racks, kClearance);
    NavPath path;
    const Vec3 from{-18, 0, 0}, to{18, 0, 0};
    ASSERT_TRUE(grid.findPath(from, to, path));
    expectClearOf(from, path, racks);
    EXPECT_EQ(path.corners.back(), to);
}

TEST(NavGridTest, AnEnclosedGoalGivesTheNearestReachablePoint) {
    // Four overlapping walls form a closed ring round a hollow from x = 5 to 9 and z = -2 to 2,
    // with the goal in its middle.
    const std::vector<GroundRect> box = {
        {4, -3, 10, -2}, {4, 2, 10, 3}, {4, -3, 5, 3}, {9, -3, 10, 3}};
    NavGrid grid;
    grid.build({-5, -8, 15, 8}, 0.5f, box, kClearance);
    NavPath path;
    // An unreachable goal still counts as success, so a caller has to compare the last corner with
    // its request to learn that the route falls short.
    ASSERT_TRUE(grid.findPath({0, 0, 0}, {7, 0, 0}, path));
    const Vec3 end = path.corners.back();
    const bool outside = end.x < 4 - kClearance || end.x > 10 + kClearance ||
                         end.z < -3 - kClearance || end.z > 3 + kClearance;
    EXPECT_TRUE(outside) << "stops outside the enclosure, at " << end.x << "," << end.z;
    // The nearest free edge is 3 + 0.4 = 3.4 from the goal in both x and z. The limit of 4 leaves
    // about one cell of slack.
    EXPECT_LT(glm::distance(end, Vec3(7, 0, 0)), 4.0f) << "next to it";
}

TEST(NavGridTest, AStartInsideAnObstacleWalksOutFirst) {
    const std::vector<GroundRect> block = {{-1, -1, 1, 1}};
    NavGrid grid;
    grid.build({-10, -10, 10, 10}, 0.5f, block, kClearance);
    NavPath path;
    ASSERT_TRUE(grid.findPath({0, 0, 0}, {8, 0, 8}, path));
    EXPECT_EQ(path.corners.back(), Vec3(8, 0, 8));
    // The first corner must already lie in a free cell, so the only leg that may cross the block
    // is the one leading out.
    EXPECT_FALSE(grid.blockedAt(path.corners.front().x, path.corners.front().z));
}

class NavMapTest : public testing::Test {
  protected:
    SceneObject& box(const char* name, const Vec3& at, const Vec3& size) {
        SceneObject& o = world.createObject(name);
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().size = size;
        return o;
    }
    World world;
};

TEST_F(NavMapTest, AnAgentWalksRoundAStaticColliderToItsDestination) {
    box("Floor", {0, -0.5f, 0}, {60, 1, 60}); // below the feet: not in the way
    box("Rack", {10, 1, 0}, {2, 2, 12});
    SceneObject& walker = world.createObject("Walker");
    auto& agent = walker.addComponent<NavAgent>();
    world.frame();
    agent.setDestination({20, 0, 0});
    // Read with no frame in between: the route must be there as soon as setDestination returns.
    EXPECT_GE(agent.path().corners.size(), 2u);
    float closest = 100;
    for (int i = 0; i < 60 * 20 && !agent.hasArrived(); ++i) {
        world.frame();
        const Vec3 p = walker.transform().position();
        // Beside the rack this tracks 7 - |z|, which drops below 1 only once |z| exceeds 6, the
        // rack's end. If the agent never came near x = 10, closest would stay at 100 and fail the
        // check.
        if (std::abs(p.x - 10) < 1.4f) closest = std::min(closest, 6.0f - std::abs(p.z) + 1);
    }
    EXPECT_TRUE(agent.hasArrived());
    EXPECT_NEAR(walker.transform().position().x, 20, 1e-3f);
    EXPECT_LT(closest, 1.0f) << "it went round the end of the rack, not through it";
}

TEST_F(NavMapTest, TheGridIsRebuiltWhenAStaticColliderMovesButNotForMovingBodies) {
    SceneObject& rack = box("Rack", {10, 1, 0}, {2, 2, 12});
    SceneObject& cart = box("Cart", {0, 1, 5}, {1, 1, 1});
    // The body is what sets the cart apart from the rack: its move below must leave the build
    // count at 1.
    cart.addComponent<PhysicsBody>().kinematic = true;
    world.frame();
    NavMap& map = world.service<NavMap>();
    map.route({0, 0, 0}, {20, 0, 0});
    EXPECT_EQ(map.builds(), 1);
    cart.transform().setPosition({3, 1, 5});
    world.frame();
    map.route({0, 0, 0}, {20, 0, 0});
    EXPECT_EQ(map.builds(), 1);
    // The rack now covers z from 24 to 36, which leaves the straight line along z = 0 open.
    rack.transform().setPosition({10, 1, 30});
    world.frame();
    const NavPath path = map.route({0, 0, 0}, {20, 0, 0});
    EXPECT_EQ(map.builds(), 2);
    EXPECT_EQ(path.corners.size(), 1u) << "the way is clear now";
}

} // namespace
} // namespace bf::test

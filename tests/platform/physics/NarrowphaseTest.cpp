/*
 * Checks the shape queries against answers found another way: a numeric search for distances, a
 * trial move for penetration, and hand-worked tables for box overlap, rays and sweeps. The helpers
 * read a Shape's fields but call none of the queries under test. The random tests use fixed seeds,
 * so a reported case number leads back to the same input when run again with the same build.
 */
#include "platform/physics/Narrowphase.h"
#include "platform/physics/RayTests.h"
#include "platform/physics/Sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

using namespace bf::phys;

namespace {

// Four independent normal draws, normalised, give a rotation spread evenly over all orientations,
// which evenly drawn Euler angles would not.
glm::quat randomRotation(std::mt19937& rng) {
    std::normal_distribution<float> n(0.0f, 1.0f);
    glm::quat q(n(rng), n(rng), n(rng), n(rng));
    return glm::normalize(q);
}

glm::vec3 randomVec(std::mt19937& rng, float lo, float hi) {
    std::uniform_real_distribution<float> u(lo, hi);
    return {u(rng), u(rng), u(rng)};
}

// Minimum of a convex function on [0, 1] by golden-section search.
float convexMin(const std::function<float(float)>& f) {
    float a = 0.0f, b = 1.0f;
    const float g = 0.6180339887f;
    // Each pass keeps 0.618 of the interval. After 60 passes about 3e-13 of it is left, well below
    // what a float near 1 can resolve.
    for (int i = 0; i < 60; ++i) {
        float c = b - g * (b - a), d = a + g * (b - a);
        // The part beyond the larger sample can be dropped only because f is convex. On a tie the
        // minimum lies between c and d, so dropping the stretch left of c loses nothing.
        if (f(c) < f(d))
            b = d;
        else
            a = c;
    }
    // The search only closes in on an end of the interval without sampling it, and the nearest
    // point is often an end of the segment, so both ends are tried as well.
    return std::min({f(0.5f * (a + b)), f(0.0f), f(1.0f)});
}

// The axes are orthonormal, so the transpose takes the offset into the box's own frame, where
// clamping gives the nearest point of the box. With half extent 1, a local point (3, 0, 0) clamps
// to (1, 0, 0) and gives 2; a point inside clamps to itself and gives 0.
float pointBoxDistance(glm::vec3 p, const Shape& box) {
    glm::vec3 local = glm::transpose(box.axes) * (p - box.center);
    glm::vec3 q = glm::clamp(local, -box.halfExtents, box.halfExtents);
    return glm::length(local - q);
}

glm::vec3 lerp(glm::vec3 a, glm::vec3 b, float t) {
    return a + (b - a) * t;
}

} // namespace

TEST(Narrowphase, SegmentBoxDistanceMatchesSearch) {
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        Shape box =
            Shape::box(randomVec(rng, -1, 1), randomVec(rng, 0.1f, 2.0f), randomRotation(rng));
        glm::vec3 p0 = randomVec(rng, -4, 4), p1 = randomVec(rng, -4, 4);
        // A segment of zero length has no direction, and a formula that divides by its squared
        // length would fail on it.
        if (i % 5 == 0) p1 = p0; // point cores too
        ClosestPoints cp = closestSegmentBox(p0, p1, box);
        // The distance to a convex shape is convex along a straight line, which is what convexMin
        // needs.
        float expected = convexMin([&](float t) { return pointBoxDistance(lerp(p0, p1, t), box); });
        ASSERT_NEAR(cp.distance, expected, 2e-4f) << "case " << i;
        // The reported points are real points of each core at that distance.
        EXPECT_NEAR(glm::length(cp.onA - cp.onB), cp.distance, 1e-4f);
        EXPECT_LE(pointBoxDistance(cp.onB, box), 1e-4f);
    }
}

TEST(Narrowphase, SegmentSegmentDistanceMatchesSearch) {
    std::mt19937 rng(11);
    for (int i = 0; i < 400; ++i) {
        glm::vec3 p0 = randomVec(rng, -3, 3), p1 = randomVec(rng, -3, 3);
        glm::vec3 q0 = randomVec(rng, -3, 3), q1 = randomVec(rng, -3, 3);
        // Built before p1 may collapse below: when i is 0 both lines apply, and q still keeps its
        // length while p becomes a point.
        if (i % 7 == 0) q1 = q0 + (p1 - p0) * 0.5f; // parallel
        if (i % 11 == 0) p1 = p0;                   // point
        ClosestPoints cp = closestSegmentSegment(p0, p1, q0, q1);
        // The inner search finds the best t for a fixed s, and that minimum is itself convex in s,
        // so the outer search is valid too. One search makes 123 evaluations, so a case costs 123
        // * 123 = 15129 distances.
        float expected = convexMin([&](float s) {
            glm::vec3 p = lerp(p0, p1, s);
            return convexMin([&](float t) { return glm::length(p - lerp(q0, q1, t)); });
        });
        ASSERT_NEAR(cp.distance, expected, 2e-4f) << "case " << i;
    }
}

struct BoxPairCase {
    const char* name;
    glm::vec3 centerB;
    glm::vec3 eulerA, eulerB; // degrees
    bool overlap;
};

TEST(Narrowphase, BoxBoxSeparatingAxes) {
    // Both boxes have half extent 1. Turned by 45 degrees, a box reaches sqrt(2) = 1.414 along the
    // axis between the centres. Edge to face therefore meets at 1 + 1.414 = 2.414, between the 2.3
    // and 2.5 cases, and ridge to ridge at 2.828, between 2.7 and 3.0. Faces that just touch count
    // as overlapping.
    const BoxPairCase cases[] = {
        {"apart on x", {2.1f, 0, 0}, {0, 0, 0}, {0, 0, 0}, false},
        {"touching faces", {2.0f, 0, 0}, {0, 0, 0}, {0, 0, 0}, true},
        {"inside", {0.2f, 0.1f, 0}, {0, 0, 0}, {0, 0, 0}, true},
        {"edge reaches face", {2.3f, 0, 0}, {0, 0, 0}, {0, 45, 0}, true},
        {"edge short of face", {2.5f, 0, 0}, {0, 0, 0}, {0, 45, 0}, false},
        // Crossed ridges (A's along z, B's along x): only their cross product separates them.
        {"ridge over ridge", {0, 3.0f, 0}, {0, 0, 45}, {45, 0, 0}, false},
        {"ridge through ridge", {0, 2.7f, 0}, {0, 0, 45}, {45, 0, 0}, true},
    };
    for (const BoxPairCase& c : cases) {
        Shape a = Shape::box({0, 0, 0}, {1, 1, 1}, glm::quat(glm::radians(c.eulerA)));
        Shape b = Shape::box(c.centerB, {1, 1, 1}, glm::quat(glm::radians(c.eulerB)));
        EXPECT_EQ(overlaps(a, b), c.overlap) << c.name;
        // The answer must not depend on which box comes first.
        EXPECT_EQ(overlaps(b, a), c.overlap) << c.name;
    }
}

TEST(Narrowphase, PenetrationNormalSeparatesWithDepth) {
    std::mt19937 rng(3);
    int checked = 0;
    for (int i = 0; i < 4000; ++i) {
        auto make = [&](int kind) {
            glm::vec3 c = randomVec(rng, -1, 1);
            switch (kind) {
            case 0:
                return Shape::sphere(c, std::uniform_real_distribution<float>(0.2f, 1)(rng));
            case 1:
                // Column 1 of a rotation matrix is a unit vector, as an axis must be. The height
                // is at least 1.5 and twice the radius at most 1.4, so the capsule keeps a
                // straight part.
                return Shape::capsule(c, glm::mat3_cast(randomRotation(rng))[1],
                                      std::uniform_real_distribution<float>(0.2f, 0.7f)(rng),
                                      std::uniform_real_distribution<float>(1.5f, 3)(rng));
            default:
                return Shape::box(c, randomVec(rng, 0.2f, 1.2f), randomRotation(rng));
            }
        };
        // Any nine cases in a row cover the nine ordered pairs of sphere, capsule and box.
        Shape a = make(i % 3), b = make((i / 3) % 3);
        Penetration p;
        if (!penetration(a, b, p)) {
            EXPECT_FALSE(overlaps(a, b));
            continue;
        }
        ++checked;
        ASSERT_TRUE(overlaps(a, b));
        ASSERT_NEAR(glm::length(p.normal), 1.0f, 1e-4f);
        // The normal is the way to push a out of b. Going 0.002 further than the depth must part
        // them, and stopping 0.002 short must not, which catches a depth that is too small or too
        // large.
        EXPECT_FALSE(overlaps(a.translated(p.normal * (p.depth + 2e-3f)), b)) << "case " << i;
        if (p.depth > 4e-3f) {
            EXPECT_TRUE(overlaps(a.translated(p.normal * (p.depth - 2e-3f)), b)) << "case " << i;
        }
    }
    // Without this the test could pass with hardly a pair overlapping.
    EXPECT_GT(checked, 1000);
}

struct RayCase {
    const char* name;
    Shape shape;
    glm::vec3 origin, direction;
    bool hit;
    float distance;
    glm::vec3 normal;
};

TEST(RayTests, KnownHits) {
    Shape unitBox = Shape::box({0, 0, 0}, {1, 1, 1}, glm::quat(1, 0, 0, 0));
    // The edge facing the ray is at x -1.41421. At z 0.3 the face has receded by 0.3 to x
    // -1.11421, so a ray from x -5 travels 3.88579.
    Shape turnedBox =
        Shape::box({0, 0, 0}, {1, 1, 1}, glm::quat(glm::radians(glm::vec3(0, 45, 0))));
    Shape capsule = Shape::capsule({0, 0, 0}, {0, 1, 0}, 0.5f, 3.0f); // segment y -1..1
    Shape sphere = Shape::sphere({0, 0, 5}, 1.0f);
    // A ray that starts inside a shape is expected to report nothing, not the point where it
    // leaves.
    const RayCase cases[] = {
        {"box face", unitBox, {-5, 0, 0}, {1, 0, 0}, true, 4.0f, {-1, 0, 0}},
        {"box top", unitBox, {0.5f, 9, 0.5f}, {0, -1, 0}, true, 8.0f, {0, 1, 0}},
        {"box from inside", unitBox, {0, 0, 0}, {1, 0, 0}, false, 0, {}},
        {"box behind", unitBox, {5, 0, 0}, {1, 0, 0}, false, 0, {}},
        {"box too far", unitBox, {-5, 0, 0}, {1, 0, 0}, false, 3.5f, {}},
        {"turned box face",
         turnedBox,
         {-5, 0, 0.3f},
         {1, 0, 0},
         true,
         3.88578644f,
         {-0.70710678f, 0, 0.70710678f}},
        {"capsule side", capsule, {-3, 0.5f, 0}, {1, 0, 0}, true, 2.5f, {-1, 0, 0}},
        {"capsule cap", capsule, {0, 5, 0}, {0, -1, 0}, true, 3.5f, {0, 1, 0}},
        {"capsule miss", capsule, {-3, 0, 0.6f}, {1, 0, 0}, false, 0, {}},
        {"capsule inside", capsule, {0, 1.2f, 0}, {1, 0, 0}, false, 0, {}},
        {"sphere", sphere, {0, 0, 0}, {0, 0, 1}, true, 4.0f, {0, 0, -1}},
        {"sphere grazing miss", sphere, {1.01f, 0, 0}, {0, 0, 1}, false, 0, {}},
    };
    for (const RayCase& c : cases) {
        RayShapeHit h;
        // For an expected miss, a distance other than 0 is the length of the ray instead: "box too
        // far" stops at 3.5, short of the face at 4.
        float maxDistance = c.hit || c.distance == 0.0f ? 100.0f : c.distance;
        bool got = rayShape(c.origin, glm::normalize(c.direction), maxDistance, c.shape, h);
        ASSERT_EQ(got, c.hit) << c.name;
        if (!got) continue;
        EXPECT_NEAR(h.distance, c.distance, 1e-4f) << c.name;
        EXPECT_NEAR(glm::length(h.normal - c.normal), 0.0f, 1e-4f) << c.name;
        // The directions in the table have unit length, so they can be scaled by the distance as
        // they are.
        EXPECT_TRUE(glm::length(h.point - (c.origin + c.direction * c.distance)) < 1e-4f) << c.name;
    }
}

struct SweepCase {
    const char* name;
    Shape mover;
    glm::vec3 motion;
    Shape target;
    bool hit;
    float fraction;
    glm::vec3 normal;
};

TEST(Sweep, FirstContact) {
    Shape wall = Shape::box({5, 0, 0}, {0.05f, 3, 3}, glm::quat(1, 0, 0, 0));
    Shape slab = Shape::box({0, -1, 0}, {10, 1, 10}, glm::quat(1, 0, 0, 0));
    Shape ball = Shape::sphere({0, 0, 0}, 0.5f);
    // The lowest point is at 1 - 2.0 / 2 = 0, exactly on the slab's top.
    Shape pill = Shape::capsule({0, 1.0f, 0}, {0, 1, 0}, 0.5f, 2.0f);
    // The fraction is the share of the motion covered before contact. The ball's front is at 0.5
    // and the wall's face at 4.95, so a motion of 10 gives 4.45 / 10 = 0.445. Two round shapes of
    // radius 0.5 whose centres are 3 apart meet after 2 of 6 units. A shape already touching its
    // target is stopped only by motion into the surface, at fraction 0; sliding along it or
    // lifting off reports no hit.
    const SweepCase cases[] = {
        {"ball into thin wall", ball, {10, 0, 0}, wall, true, 0.445f, {-1, 0, 0}},
        {"ball stops short", ball, {4, 0, 0}, wall, false, 0, {}},
        {"capsule falls on slab",
         pill.translated({0, 2, 0}),
         {0, -4, 0},
         slab,
         true,
         0.5f,
         {0, 1, 0}},
        {"resting capsule slides along slab", pill, {3, 0, 0}, slab, false, 0, {}},
        {"resting capsule lifts off", pill, {0, 1, 0}, slab, false, 0, {}},
        {"resting capsule pushes down", pill, {0, -1, 0}, slab, true, 0.0f, {0, 1, 0}},
        {"ball onto capsule",
         ball.translated({0, 1, 3}),
         {0, 0, -6},
         pill,
         true,
         2.0f / 6.0f,
         {0, 0, 1}},
    };
    for (const SweepCase& c : cases) {
        SweepHit h;
        bool got = sweepRound(c.mover, c.motion, c.target, h);
        ASSERT_EQ(got, c.hit) << c.name;
        if (!got) continue;
        EXPECT_NEAR(h.fraction, c.fraction, 1e-3f) << c.name;
        EXPECT_NEAR(glm::length(h.normal - c.normal), 0.0f, 1e-3f) << c.name;
    }
}

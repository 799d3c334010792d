/*
 * Compares each built-in shape with its coarse variant, which must keep the same extent and
 * closedness while round shapes lose at least half their triangles.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/gl/MeshGeometry.h"

namespace bf::gl {
namespace {

// Largest distance from the origin along each axis, taken over both signs, so it measures half the
// size only for a shape centred there.
Vec3 reach(const MeshGeometry& g) {
    Vec3 r{0, 0, 0};
    for (const MeshVertex& v : g.vertices)
        r = glm::max(r, glm::abs(v.position));
    return r;
}

// The shadow map's coarse shapes: fewer triangles, the same extent, the same kind of shape.
TEST(MeshGeometryTest, CoarseRoundShapesHaveFewerTrianglesAndTheSameSize) {
    struct Case {
        const char* name;
        bool fewer;
    };
    for (Case c : {Case{"sphere", true}, Case{"cylinder", true}, Case{"capsule", true},
                   Case{"box", false}, Case{"plane", false}}) {
        MeshGeometry fine, coarse;
        ASSERT_TRUE(builtinGeometry(c.name, fine)) << c.name;
        ASSERT_TRUE(builtinGeometry(c.name, coarse, true)) << c.name;
        // The + 1 turns the strict comparison into "at most half": 480 coarse indices against 960
        // fine ones pass as 960 < 961, while 483 fail.
        if (c.fewer)
            EXPECT_LT(coarse.indices.size() * 2, fine.indices.size() + 1) << c.name;
        else
            EXPECT_EQ(coarse.indices.size(), fine.indices.size()) << c.name;
        Vec3 a = reach(fine), b = reach(coarse);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(a[axis], b[axis], 1e-5f) << c.name << " axis " << axis;
        EXPECT_EQ(coarse.closed, fine.closed) << c.name;
        EXPECT_EQ(coarse.indices.size() % 3, 0u) << c.name;
    }
    MeshGeometry none;
    EXPECT_FALSE(builtinGeometry("teapot", none, true));
}

} // namespace
} // namespace bf::gl

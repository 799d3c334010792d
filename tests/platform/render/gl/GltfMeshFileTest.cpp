/*
 * Checks the triangles that the glTF loader and the built-in shape generator put into
 * MeshGeometry. Both sources must follow one winding rule, which is tested by comparing each
 * triangle's cross product with its stored normals. Files that cannot be loaded must give an error
 * containing their path.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "platform/render/gl/GltfMeshFile.h"
#include "platform/render/gl/MeshGeometry.h"

namespace bf::gl {
namespace {

const std::string kRamp =
    BF_SOURCE_DIR "/tests/platform/render/gl/fixtures/content/meshes/Ramp.gltf";

TEST(GltfMeshFile, ReadsTrianglesIntoOurAxes) {
    MeshGeometry g;
    std::string error;
    ASSERT_TRUE(loadGltfGeometry(kRamp, g, error)) << error;
    // 24 indices are 8 triangles of three corners each.
    EXPECT_EQ(g.indices.size(), 24u);
    // The slope faces up and towards −z; mirroring x keeps y and z as they were.
    bool sawSlope = false;
    for (const MeshVertex& v : g.vertices) {
        EXPECT_GE(v.position.y, 0);
        EXPECT_LE(v.position.y, 1);
        // Picks out tilted faces: a flat top has a normal y of 1 and an upright side has 0, while
        // a 45 degree slope has about 0.71.
        if (v.normal.y > 0.5f && v.normal.y < 0.99f) {
            sawSlope = true;
            EXPECT_LT(v.normal.z, 0);
        }
    }
    EXPECT_TRUE(sawSlope);
    // Same winding rule as the built-in shapes: against the normal, by the right hand.
    for (std::size_t i = 0; i < g.indices.size(); i += 3) {
        const MeshVertex &a = g.vertices[g.indices[i]], &b = g.vertices[g.indices[i + 1]],
                         &c = g.vertices[g.indices[i + 2]];
        EXPECT_LT(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal),
                  0);
    }
}

TEST(GltfMeshFile, BadFilesAreRefusedNamingTheFile) {
    std::string broken = testing::TempDir() + "broken.gltf";
    std::ofstream(broken) << "{ \"asset\": ";
    // Well-formed JSON with a version but no meshes, so the refusal here is not a parse error.
    std::string empty = testing::TempDir() + "empty.gltf";
    std::ofstream(empty) << R"({ "asset": { "version": "2.0" } })";
    for (const std::string& path : {std::string("/nonexistent/x.gltf"), broken, empty}) {
        MeshGeometry g;
        std::string error;
        EXPECT_FALSE(loadGltfGeometry(path, g, error)) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

TEST(BuiltinGeometry, EveryShapeWindsItsFacesOneWay) {
    for (const char* name : {"box", "sphere", "cylinder", "capsule", "plane", "quad"}) {
        MeshGeometry g;
        ASSERT_TRUE(builtinGeometry(name, g)) << name;
        for (std::size_t i = 0; i < g.indices.size(); i += 3) {
            const MeshVertex &a = g.vertices[g.indices[i]], &b = g.vertices[g.indices[i + 1]],
                             &c = g.vertices[g.indices[i + 2]];
            // Corners of a curved face have different normals, so their sum stands for the side
            // the face looks to.
            Vec3 n = a.normal + b.normal + c.normal;
            // The small allowance lets through triangles of zero area, whose cross product is
            // zero, as well as rounding.
            EXPECT_LE(glm::dot(glm::cross(b.position - a.position, c.position - a.position), n),
                      1e-6f)
                << name;
        }
    }
    MeshGeometry g;
    EXPECT_FALSE(builtinGeometry("teapot", g));
}

} // namespace
} // namespace bf::gl

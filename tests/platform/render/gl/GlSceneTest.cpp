#include <gtest/gtest.h>

#include "GlRenderTestSupport.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace bf::test {
namespace {

class GlSceneTest : public GlRenderTest {
  protected:
    Camera& makeCamera(const Vec3& pos, const Vec3& euler = {0, 0, 0}) {
        SceneObject& o = world.createObject("Main Camera");
        o.setTag("MainCamera");
        o.transform().setPosition(pos);
        o.transform().setEulerAngles(euler);
        return o.addComponent<Camera>();
    }
    Light& makeSun(const Vec3& euler) {
        SceneObject& o = world.createObject("Sun");
        o.transform().setEulerAngles(euler);
        auto& l = o.addComponent<Light>();
        l.type = LightType::Directional;
        return l;
    }
    MeshRenderer& makeShape(const char* mesh, const Vec3& pos, const Vec3& euler = {0, 0, 0}) {
        SceneObject& o = world.createObject(mesh);
        o.transform().setPosition(pos);
        o.transform().setEulerAngles(euler);
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh.name = mesh;
        return r;
    }
};

TEST_F(GlSceneTest, ClearsWithTheCameraBackground) {
    startDrawing(64, 36);
    Camera& cam = makeCamera({0, 0, -10});
    cam.backgroundColor = {1, 0, 0, 1};
    runFrames(1);
    Rgb p = at(32, 18);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 0);
    EXPECT_EQ(p.b, 0);
}

TEST_F(GlSceneTest, BoxInFrontIsLitFromTheSunsSide) {
    startDrawing(160, 90);
    makeCamera({0, 0, -4});
    // Sun from the upper left: travelling right and down.
    makeSun({40, 60, 0});
    makeShape("box", {0, 0, 0}, {0, 45, 0});
    runFrames(1);
    save("box");
    Rgb bg = at(2, 2);
    Rgb left = at(70, 45), right = at(90, 45);
    EXPECT_NE(left.brightness(), bg.brightness());
    EXPECT_GT(left.brightness(), right.brightness() + 60) << save("box");
}

} // namespace
} // namespace bf::test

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

struct SunCase {
    const char* name;
    float yaw;    // of the sun's direction of travel
    bool leftLit; // which of the box's two visible faces faces the sun
};

TEST_F(GlSceneTest, BoxInFrontIsLitFromTheSunsSide) {
    // The box is turned 45°, so the camera sees two faces: one turned left, one right.
    const SunCase cases[] = {{"sun from the left", 60, true}, {"sun from the right", -60, false}};
    startDrawing(160, 90);
    makeCamera({0, 0, -4});
    Light& sun = makeSun({40, 0, 0});
    makeShape("box", {0, 0, 0}, {0, 45, 0});
    for (const SunCase& c : cases) {
        sun.transform().setEulerAngles({40, c.yaw, 0});
        runFrames(1);
        Rgb bg = at(2, 2), left = at(70, 45), right = at(90, 45);
        EXPECT_NE(left.brightness(), bg.brightness()) << c.name;
        Rgb lit = c.leftLit ? left : right, unlit = c.leftLit ? right : left;
        EXPECT_GT(lit.brightness(), unlit.brightness() + 60) << c.name << ": " << save("box");
    }
}

} // namespace
} // namespace bf::test

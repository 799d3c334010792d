/*
 * Checks how a camera converts between world, viewport and screen points and rays, in perspective
 * and orthographic views, and how the main camera is chosen, loaded and kept finite under bad
 * settings. Screen points have their origin at the bottom left with y growing upward, and their z
 * is the depth along the camera's forward axis in world units. The screen size is shared state
 * outside the camera, so tests that expect certain pixels set it first. Expected values come from
 * the field of view by plain trigonometry or from a conversion in the opposite direction.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace bf::test {
namespace {

// Compares each axis on its own against an absolute tolerance, so callers scale tol when the
// coordinates are large.
void expectNear(const Vec3& a, const Vec3& b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

struct Pose {
    const char* name;
    Vec3 position;
    Vec3 euler;
    bool orthographic;
};

struct ScreenSize {
    int w, h;
};

class CameraTest : public RenderTest {
  protected:
    // Each call adds one more object named "cam" to the same world and leaves the earlier ones
    // there. Tests that loop over poses therefore work on the returned reference and never look a
    // camera up by name.
    Camera& makeCamera(const Vec3& pos = {0, 0, 0}, const Vec3& euler = {0, 0, 0}) {
        SceneObject& o = world.createObject("cam");
        o.transform().setPosition(pos);
        o.transform().setEulerAngles(euler);
        return o.addComponent<Camera>();
    }
};

TEST_F(CameraTest, WorldScreenRoundTripsForSeveralPosesAndScreenSizes) {
    const Pose poses[] = {
        {"identity", {0, 0, 0}, {0, 0, 0}, false},
        {"rotated", {3, 2, -5}, {20, 35, 10}, false},
        {"turned right", {-1, 4, 2}, {0, 90, 0}, false},
        {"looking down", {0, 10, 0}, {80, 200, 0}, false},
        {"orthographic rotated", {1, 1, 1}, {10, -40, 5}, true},
    };
    const ScreenSize sizes[] = {{1920, 1080}, {800, 1280}};
    // The depths run from 0.5 to 500, within the default near and far planes. The point {-3, 1,
    // 0.5} lies far outside the view, where the half height at that depth is only about 0.29, so
    // points off the screen must convert back as well.
    const Vec3 local[] = {
        {0, 0, 5}, {1.5f, -2, 12}, {-3, 1, 0.5f}, {20, 15, 90}, {-0.2f, 0.3f, 500}};
    for (const ScreenSize& s : sizes) {
        Screen::setSize(s.w, s.h);
        for (const Pose& p : poses) {
            Camera& cam = makeCamera(p.position, p.euler);
            cam.orthographic = p.orthographic;
            const Transform& t = cam.transform();
            for (const Vec3& l : local) {
                // A point given in the camera's own axes, so its depth is known.
                Vec3 world = t.position() + t.right() * l.x + t.up() * l.y + t.forward() * l.z;
                Vec3 screen = cam.worldToScreenPoint(world);
                std::string what =
                    std::string(p.name) + " " + std::to_string(s.w) + "x" + std::to_string(s.h);
                // The error of float arithmetic grows with distance, so the tolerance does too:
                // 0.005 at depth 5 and 0.5 at depth 500.
                EXPECT_NEAR(screen.z, l.z, 1e-3f * l.z) << what;
                expectNear(cam.screenToWorldPoint(screen), world, 1e-3f * (1 + l.z), what);
                // Goes round the other way, from screen to world and back, and compares in pixels.
                Vec3 back = cam.worldToScreenPoint(cam.screenToWorldPoint(screen));
                expectNear(back, screen, 1e-2f, what);
                Vec3 vp = cam.worldToViewportPoint(world);
                expectNear(cam.viewportToWorldPoint(vp), world, 1e-3f * (1 + l.z), what);
            }
        }
    }
}

TEST_F(CameraTest, PointStraightAheadProjectsToTheCentreAtItsDistance) {
    Screen::setSize(1920, 1080);
    for (Vec3 euler : {Vec3(0, 0, 0), Vec3(30, 60, 15), Vec3(0, 270, 0)}) {
        Camera& cam = makeCamera({2, 3, 4}, euler);
        // A point on the forward axis stays in the middle of the screen however the camera is
        // turned: 1920 / 2 = 960, 1080 / 2 = 540, with the 7 units travelled as its depth.
        Vec3 s =
            cam.worldToScreenPoint(cam.transform().position() + cam.transform().forward() * 7.0f);
        expectNear(s, {960, 540, 7}, 1e-3f, "ahead");
    }
}

TEST_F(CameraTest, RightAndUpGrowScreenXAndY) {
    Screen::setSize(1920, 1080);
    Camera& cam = makeCamera({0, 0, 0}, {0, 0, 0});
    Vec3 centre = cam.worldToScreenPoint({0, 0, 10});
    Vec3 right = cam.worldToScreenPoint({1, 0, 10});
    Vec3 up = cam.worldToScreenPoint({0, 1, 10});
    EXPECT_GT(right.x, centre.x);
    // Moving along one axis must leave the other screen coordinate as it was.
    EXPECT_FLOAT_EQ(right.y, centre.y);
    EXPECT_GT(up.y, centre.y);
    EXPECT_FLOAT_EQ(up.x, centre.x);
}

TEST_F(CameraTest, EdgesOfTheViewMapToTheScreenEdges) {
    Screen::setSize(1920, 1080);
    Camera& cam = makeCamera();
    float t = std::tan(glm::radians(30.0f)); // half of the 60° vertical field of view
    float aspect = 1920.0f / 1080.0f;
    // At depth 10 the half height is 10 * tan(30°), about 5.77, so that y lands on the top row,
    // 1080. The half width is 5.77 * 16/9, about 10.26, which lands on x = 1920.
    expectNear(cam.worldToScreenPoint({0, t * 10, 10}), {960, 1080, 10}, 1e-2f, "top");
    expectNear(cam.worldToScreenPoint({0, -t * 10, 10}), {960, 0, 10}, 1e-2f, "bottom");
    expectNear(cam.worldToScreenPoint({t * aspect * 10, 0, 10}), {1920, 540, 10}, 1e-2f, "right");
    expectNear(cam.worldToScreenPoint({-t * aspect * 10, 0, 10}), {0, 540, 10}, 1e-2f, "left");
}

// An upright phone sees as much across as the landscape screen the scene was framed for;
// wider screens keep the vertical field.
TEST_F(CameraTest, ANarrowViewKeepsTheWidthOfItsMinimumAspect) {
    float t = std::tan(glm::radians(30.0f));
    float wide = 16.0f / 9.0f;
    struct Case {
        int w, h;
        // The narrowest width to height ratio the view is laid out for; 0 turns the rule off.
        float minAspect;
        Vec3 world, screen;
    } cases[] = {
        {1080, 1920, wide, {t * wide * 10, 0, 10}, {1080, 960, 10}}, // portrait: width kept
        {1080, 1920, 0, {0, t * 10, 10}, {540, 1920, 10}},           // off: height kept
        {2340, 1080, wide, {0, t * 10, 10}, {1170, 1080, 10}},       // wider: height kept
        {1000, 1000, wide, {t * wide * 10, 0, 10}, {1000, 500, 10}}, // square: width kept
    };
    for (const Case& c : cases) {
        Screen::setSize(c.w, c.h);
        Camera& cam = makeCamera();
        cam.minAspect = c.minAspect;
        std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
        expectNear(cam.worldToScreenPoint(c.world), c.screen, 1e-2f, what);
        // The way back has to undo the same widening, or picking on a narrow screen would miss.
        expectNear(cam.screenToWorldPoint(c.screen), c.world, 1e-3f, what);
    }
    Screen::setSize(1080, 1920);
    Camera& ortho = makeCamera();
    ortho.orthographic = true;
    // Neither the size nor minAspect is set on this camera, so the defaults count here. The
    // screen's aspect is 0.5625, so the half height grows by 1.778 / 0.5625, about 3.16, from 5 to
    // about 15.8.
    EXPECT_NEAR(ortho.viewHalfHeight(), 5.0f * wide / (1080.0f / 1920.0f), 1e-3f);
}

TEST_F(CameraTest, TurnedCameraKeepsItsOwnRightOnTheRightOfTheScreen) {
    // +90° about y turns forward into world right (+x), so the camera's right is world −z.
    Screen::setSize(1920, 1080);
    Camera& cam = makeCamera({0, 0, 0}, {0, 90, 0});
    expectNear(cam.worldToScreenPoint({10, 0, 0}), {960, 540, 10}, 1e-3f, "ahead");
    EXPECT_GT(cam.worldToScreenPoint({10, 0, -1}).x, 960);
    EXPECT_LT(cam.worldToScreenPoint({10, 0, 1}).x, 960);
    // The sign of the depth is how a caller can tell a point behind the camera from one ahead.
    EXPECT_LT(cam.worldToScreenPoint({-10, 0, 0}).z, 0) << "behind has negative depth";
}

TEST_F(CameraTest, RayThroughTheCentreRunsAlongForwardFromTheNearPlane) {
    Screen::setSize(1280, 720);
    for (Vec3 euler : {Vec3(0, 0, 0), Vec3(-25, 130, 40)}) {
        Camera& cam = makeCamera({1, 2, 3}, euler);
        Ray r = cam.screenPointToRay(640, 360);
        expectNear(r.direction, cam.transform().forward(), 1e-5f, "direction");
        // Rays start on the near plane and not at the camera itself; 0.3 is the default near
        // distance.
        expectNear(r.origin, cam.transform().position() + cam.transform().forward() * 0.3f, 1e-5f,
                   "origin");
    }
}

TEST_F(CameraTest, EveryPointOfAScreenRayProjectsBackToItsPixel) {
    Screen::setSize(1920, 1080);
    for (bool ortho : {false, true}) {
        Camera& cam = makeCamera({0, 1, -2}, {15, -30, 0});
        cam.orthographic = ortho;
        for (Vec2 px : {Vec2(100, 900), Vec2(1900, 20), Vec2(960, 540)}) {
            Ray r = cam.screenPointToRay(px.x, px.y);
            // With a direction of length 1, r.point(d) lies exactly d units along the ray. On a
            // slanted ray that is a distance and not the depth.
            EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
            // Distance 0 tests the ray's origin itself, which must already project to the pixel.
            for (float d : {0.0f, 1.0f, 25.0f, 300.0f}) {
                Vec3 s = cam.worldToScreenPoint(r.point(d));
                EXPECT_NEAR(s.x, px.x, 0.05f) << ortho << " at " << d;
                EXPECT_NEAR(s.y, px.y, 0.05f) << ortho << " at " << d;
            }
        }
    }
}

TEST_F(CameraTest, OrthographicScreenPointsDoNotDependOnDepth) {
    Screen::setSize(1000, 500);
    Camera& cam = makeCamera();
    cam.orthographic = true;
    // The size is half the height, and the 2:1 screen doubles it to a half width of 10. The world
    // point (10, 5) is therefore the top right corner at whatever depth. The aspect of 2 is also
    // above 16:9, so the default minimum aspect does not widen the view.
    cam.orthographicSize = 5; // 10 units high, 20 wide
    expectNear(cam.worldToScreenPoint({10, 5, 3}), {1000, 500, 3}, 1e-3f, "near corner");
    expectNear(cam.worldToScreenPoint({10, 5, 300}), {1000, 500, 300}, 1e-2f, "far corner");
    // Even the ray through a corner pixel runs straight along forward, where a perspective ray
    // would slant outward.
    expectNear(cam.screenPointToRay(0, 0).direction, {0, 0, 1}, 1e-6f, "parallel rays");
}

TEST_F(CameraTest, ScreenSizeChangeAppliesAtOnce) {
    Screen::setSize(1920, 1080);
    Camera& cam = makeCamera();
    // The size changes after the camera was made and no frame runs in between, so a size
    // remembered from creation or from the last frame would fail here.
    Screen::setSize(800, 600);
    EXPECT_EQ(cam.pixelWidth(), 800);
    EXPECT_NEAR(cam.worldToScreenPoint({0, 0, 5}).x, 400, 1e-3f);
}

TEST_F(CameraTest, PointOnTheCameraPlaneGivesFiniteCoordinates) {
    Camera& cam = makeCamera();
    // The point has depth 0, where a plain perspective division would divide by zero. The depth
    // itself must still come back as exactly 0.
    Vec3 s = cam.worldToScreenPoint({1, 0, 0});
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    EXPECT_EQ(s.z, 0);
}

TEST_F(CameraTest, ProjectionMatrixAgreesWithTheConversions) {
    Screen::setSize(1920, 1080);
    for (bool ortho : {false, true}) {
        Camera& cam = makeCamera({2, -1, 5}, {10, 250, -20});
        cam.orthographic = ortho;
        // The product applies right to left: world to camera first, then projection.
        Mat4 pv = cam.projectionMatrix() * cam.worldToCameraMatrix();
        const Transform& t = cam.transform();
        for (Vec3 l : {Vec3(1, 2, 8), Vec3(-4, 0.5f, 40)}) {
            Vec3 w = t.position() + t.right() * l.x + t.up() * l.y + t.forward() * l.z;
            Vec4 clip = pv * Vec4(w, 1);
            // Dividing by w turns clip coordinates into the range -1 to 1 across the view. For the
            // orthographic camera w stays 1 and the division changes nothing.
            Vec3 ndc = Vec3(clip) / clip.w;
            Vec3 s = cam.worldToScreenPoint(w);
            // Maps -1..1 to pixels: -1 gives 0, 0 gives 960 and 1 gives 1920. Height works the
            // same way with 540.
            EXPECT_NEAR((ndc.x + 1) * 960, s.x, 0.05f);
            EXPECT_NEAR((ndc.y + 1) * 540, s.y, 0.05f);
        }
        Vec4 nearClip = pv * Vec4(t.position() + t.forward() * cam.nearPlane, 1);
        Vec4 farClip = pv * Vec4(t.position() + t.forward() * cam.farPlane, 1);
        // Depth follows the OpenGL convention, with the near plane at -1 and the far plane at +1.
        EXPECT_NEAR(nearClip.z / nearClip.w, -1, 1e-3f);
        EXPECT_NEAR(farClip.z / farClip.w, 1, 1e-3f);
    }
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& plain = makeCamera();
    EXPECT_EQ(Camera::main(), nullptr) << "an untagged camera is not the main camera";
    // a is created before b, and the checks below depend on that order.
    Camera& a = makeCamera();
    a.object().setTag("MainCamera");
    Camera& b = makeCamera();
    b.object().setTag("MainCamera");
    EXPECT_EQ(Camera::main(), &a);
    a.setEnabled(false);
    EXPECT_EQ(Camera::main(), &b);
    a.setEnabled(true);
    EXPECT_EQ(Camera::main(), &a) << "creation order, not enabling order";
    // A camera on an inactive object is passed over although the component itself is still
    // enabled.
    a.object().setActive(false);
    EXPECT_EQ(Camera::main(), &b);
    // destroyNow takes b away at once, without a frame. As a is still inactive, no tagged camera
    // is left.
    world.destroyNow(b.object());
    EXPECT_EQ(Camera::main(), nullptr);
    // Tags play no part in this list, so the untagged camera is in it, while the inactive a is
    // not.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&plain}));
}

TEST_F(CameraTest, CameraFieldsLoadFromASceneFile) {
    // The file's keys "near" and "far" fill nearPlane and farPlane. The three numbers checked
    // below differ from the defaults 60, 0.3 and 1000, so a field that was skipped would show.
    std::string path = content.write("cam.scene.json", R"({ "format": 1, "name": "Cam", "objects": [
        { "name": "Main Camera", "tag": "MainCamera", "position": [0, 1, -10],
          "components": [ { "type": "Camera", "fields": { "fieldOfView": 40, "near": 0.5,
              "far": 200, "orthographic": false } } ] } ] })");
    ASSERT_TRUE(world.scenes().loadFileNow(path)) << world.scenes().lastError();
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->fieldOfView, 40);
    EXPECT_EQ(cam->nearPlane, 0.5f);
    EXPECT_EQ(cam->farPlane, 200);
    EXPECT_EQ(cam->object().name(), "Main Camera");
}

TEST_F(CameraTest, DefaultsMatchTheSceneConventions) {
    Camera& cam = makeCamera();
    // Other tests here build on these values without setting them: the 30° half angle comes from
    // 60, and the ray origin from 0.3.
    EXPECT_EQ(cam.fieldOfView, 60);
    EXPECT_FLOAT_EQ(cam.nearPlane, 0.3f);
    EXPECT_EQ(cam.farPlane, 1000);
    EXPECT_FALSE(cam.orthographic);
}

TEST_F(CameraTest, CameraWithBadSettingsSeesNothingButStaysFinite) {
    struct Bad {
        const char* name;
        float fov, nearPlane, farPlane;
        bool sees;
    };
    // The box below stands at depth 3. In the first case that is between the swapped planes at 1
    // and 5, and it still must not be seen. A near plane of 0 is raised to 0.01 instead of
    // blinding the camera.
    const Bad cases[] = {{"far before near", 60, 5, 1, false},
                         {"no field of view", 0, 0.3f, 100, false},
                         {"zero near plane, held at 0.01", 60, 0, 100, true}};
    for (const Bad& c : cases) {
        // Each case gets a world of its own, so a camera from an earlier case cannot make the box
        // visible.
        World w;
        auto& cam = w.createObject("cam").addComponent<Camera>();
        cam.fieldOfView = c.fov;
        cam.nearPlane = c.nearPlane;
        cam.farPlane = c.farPlane;
        auto& box = w.createObject("box").addComponent<MeshRenderer>();
        box.mesh.name = "box";
        box.transform().setPosition({0, 0, 3});
        w.frame();
        EXPECT_EQ(box.isVisible(), c.sees) << c.name;
        // The conversion must stay finite even with a field of view of 0, where the tangent of the
        // half angle is 0 and dividing by it would give infinity.
        Vec3 s = cam.worldToScreenPoint({0, 1, 3});
        EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y)) << c.name;
    }
}

} // namespace
} // namespace bf::test

/*
 * Places a camera and a few renderers in a world, runs a frame and checks which renderers count as
 * seen. The world's frame runs RenderWorld's visibility pass, and isVisible() then reports what
 * that pass found, so a test that moves or rescales something needs another frame before it asks
 * again. Expected positions are worked out from the default camera: a 60° vertical field of view,
 * near plane at 0.3 and far plane at 1000. Objects are placed a little to either side of a plane,
 * so a small error in the bounds or the frustum changes the answer.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace bf::test {
namespace {

class VisibilityTest : public RenderTest {
  protected:
    // The screen size gives the camera its aspect, and tw() has the same 16:9 written into it.
    // Change one without the other and the edge positions no longer match the frustum.
    VisibilityTest() { Screen::setSize(1920, 1080); }
    Camera& makeCamera(const Vec3& pos = {0, 0, 0}, const Vec3& euler = {0, 0, 0}) {
        SceneObject& o = world.createObject("cam");
        o.transform().setPosition(pos);
        o.transform().setEulerAngles(euler);
        return o.addComponent<Camera>();
    }
    MeshRenderer& makeBox(const Vec3& pos, const char* mesh = "box") {
        SceneObject& o = world.createObject("box");
        o.transform().setPosition(pos);
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh.name = mesh;
        return r;
    }
    // Half width of the view at depth 1 for the default camera on a 16:9 screen.
    float tw() const { return std::tan(glm::radians(30.0f)) * 1920.0f / 1080.0f; }
};

struct Case {
    const char* name;
    Vec3 position;
    bool visible;
};

// Builds one box for each table row in a single world, then checks them all against the same pass.
// The boxes vector runs parallel to the table, so index i must mean the same row in both.
TEST_F(VisibilityTest, UnitBoxAgainstTheDefaultFrustum) {
    makeCamera();
    // Right plane: a unit box at depth 10 touches it while x <= 10·tw + 0.5·(1 + tw).
    float edge = 10 * tw() + 0.5f * (1 + tw());
    // The near and far rows follow from the half unit the box reaches along z. At -0.21 its front
    // is at 0.29, short of the near plane at 0.3, while at -0.19 it is at 0.31 and overlaps. At
    // 1000.6 the back is at 1000.1, past the far plane, and at 1000.4 it is at 999.9. The right
    // edge comes to about 11.28.
    const Case cases[] = {
        {"in front", {0, 0, 10}, true},
        {"behind", {0, 0, -10}, false},
        {"beside the camera, behind the near plane", {0, 0, -0.21f}, false},
        {"overlapping the near plane", {0, 0, -0.19f}, true},
        {"beyond far", {0, 0, 1000.6f}, false},
        {"reaching back over far", {0, 0, 1000.4f}, true},
        {"centre outside, bounds over the right edge", {edge - 0.05f, 0, 10}, true},
        {"just past the right edge", {edge + 0.05f, 0, 10}, false},
        {"far left", {-50, 0, 10}, false},
        {"above", {0, 40, 10}, false},
    };
    std::vector<MeshRenderer*> boxes;
    for (const Case& c : cases)
        boxes.push_back(&makeBox(c.position));
    world.frame();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i]->isVisible(), cases[i].visible) << cases[i].name;
    }
}

TEST_F(VisibilityTest, ScaleAndRotationWidenTheBounds) {
    makeCamera();
    float edge = 10 * tw();
    // The view is about 10.26 wide to the right at depth 10, and 10.78 at depth 10.5, where the
    // far side of a unit box lies. This box starts at x 11.76 and misses it. Scaled by 6 it
    // reaches 3 to the left, to 9.26, and is seen.
    MeshRenderer& thin = makeBox({edge + 2, 0, 10});
    MeshRenderer& wide = makeBox({edge + 2, 0, 10});
    wide.transform().setLocalScale({6, 1, 1});
    MeshRenderer& plane = makeBox({0, -3, 20}, "plane"); // flat, 10 across in x–z
    MeshRenderer& turned = makeBox({edge + 2, 0, 10}, "cylinder");
    turned.transform().setEulerAngles({0, 0, 90}); // lies along x, reaching 1 unit each way
    world.frame();
    EXPECT_FALSE(thin.isVisible());
    EXPECT_TRUE(wide.isVisible());
    EXPECT_TRUE(plane.isVisible());
    EXPECT_FALSE(turned.isVisible()) << "reaches only 1 unit towards the view";
    // Scale applies before rotation, so stretching local y lengthens the cylinder along world x.
    // Its reach grows from 1 to 3 and its left end moves from 11.26 to 9.26, inside the view.
    turned.transform().setLocalScale({1, 3, 1}); // along its own axis
    world.frame();
    EXPECT_TRUE(turned.isVisible());
}

TEST_F(VisibilityTest, RotatedCameraSeesWhatIsInFrontOfIt) {
    makeCamera({5, 0, 0}, {0, -90, 0}); // looks along −x
    MeshRenderer& ahead = makeBox({-5, 0, 0});
    MeshRenderer& behindIt = makeBox({15, 0, 0});
    // Straight ahead for an unrotated camera, but off to the side of this one. It would be seen if
    // the pass ignored the camera's rotation.
    MeshRenderer& worldForward = makeBox({5, 0, 10});
    world.frame();
    EXPECT_TRUE(ahead.isVisible());
    EXPECT_FALSE(behindIt.isVisible());
    EXPECT_FALSE(worldForward.isVisible());
}

TEST_F(VisibilityTest, VisibleToAnyEnabledCamera) {
    Camera& front = makeCamera();
    Camera& back = makeCamera({0, 0, 0}, {0, 180, 0});
    MeshRenderer& r = makeBox({0, 0, -10});
    world.frame();
    EXPECT_TRUE(r.isVisible());
    EXPECT_TRUE(r.isVisibleTo(back));
    EXPECT_FALSE(r.isVisibleTo(front));
    back.object().setActive(false);
    world.frame();
    EXPECT_FALSE(r.isVisible());
    // The object is made active again first, so the disabled component alone must account for the
    // result.
    back.object().setActive(true);
    back.setEnabled(false);
    world.frame();
    EXPECT_FALSE(r.isVisible()) << "a disabled camera sees nothing";
}

TEST_F(VisibilityTest, DisabledRendererOrInactiveObjectIsNeverVisible) {
    makeCamera();
    MeshRenderer& r = makeBox({0, 0, 10});
    world.frame();
    ASSERT_TRUE(r.isVisible());
    // No frame runs after this, so the answer has to take the renderer's present state into
    // account and not just the stored result of the pass. The same holds for the inactive object
    // below.
    r.setEnabled(false);
    EXPECT_FALSE(r.isVisible());
    r.setEnabled(true);
    r.object().setActive(false);
    EXPECT_FALSE(r.isVisible());
}

TEST_F(VisibilityTest, VisibilityIsTheResultOfTheLastPass) {
    makeCamera();
    MeshRenderer& r = makeBox({0, 0, 10});
    world.frame();
    ASSERT_TRUE(r.isVisible());
    // Unlike switching a renderer off, moving it leaves the stored result as it is until the next
    // frame.
    r.transform().setPosition({0, 0, -10});
    EXPECT_TRUE(r.isVisible()) << "unchanged until the pass after the late step";
    world.frame();
    EXPECT_FALSE(r.isVisible());
    EXPECT_GE(world.service<RenderWorld>().visibilityPasses(), 2);
}

TEST_F(VisibilityTest, RendererNotYetPassedIsTestedAtOnce) {
    makeCamera();
    MeshRenderer& r = makeBox({0, 0, 10});
    MeshRenderer& hidden = makeBox({0, 0, -10});
    // No frame has run, so there is no stored result to return. Both outcomes are checked, because
    // a fixed default of true or false would satisfy one of them.
    EXPECT_TRUE(r.isVisible());
    EXPECT_FALSE(hidden.isVisible());
}

TEST_F(VisibilityTest, LayersOutsideTheCullingMaskAreNotSeen) {
    Camera& cam = makeCamera();
    MeshRenderer& r = makeBox({0, 0, 10});
    r.object().setLayer(5);
    // Every bit but that of layer 5 is set. The second mask is the exact opposite, so the same box
    // goes from hidden to seen without moving.
    cam.cullingMask = ~(1 << 5);
    world.frame();
    EXPECT_FALSE(r.isVisible());
    cam.cullingMask = 1 << 5;
    world.frame();
    EXPECT_TRUE(r.isVisible());
}

TEST_F(VisibilityTest, OrthographicFrustumIsABox) {
    Camera& cam = makeCamera();
    cam.orthographic = true;
    cam.orthographicSize = 2; // 4 high, 4·16/9 wide
    // The view reaches 2 up from the centre. This box's lower side is at 1.9 and the next one's at
    // 2.1. At depth 500 a perspective view would be about 289 high each way and show both, so the
    // pair also proves that the view does not widen with distance.
    MeshRenderer& inside = makeBox({0, 2.4f, 500});
    MeshRenderer& above = makeBox({0, 2.6f, 500});
    world.frame();
    EXPECT_TRUE(inside.isVisible());
    EXPECT_FALSE(above.isVisible());
}

TEST_F(VisibilityTest, EmptyMeshOrUnknownSpriteDrawsNothing) {
    makeCamera();
    MeshRenderer& noMesh = makeBox({0, 0, 10}, "");
    SceneObject& o = world.createObject("sprite");
    o.transform().setPosition({0, 0, 10});
    auto& sprite = o.addComponent<SpriteRenderer>();
    world.frame();
    EXPECT_FALSE(noMesh.isVisible());
    EXPECT_FALSE(sprite.isVisible());
}

TEST_F(VisibilityTest, SpriteBoundsFollowItsPixelSizeAndPivot) {
    content.write("sprites/sprites.json", R"({ "format": 1, "sprites": {
        "Wide": { "width": 400, "height": 100, "pixelsPerUnit": 100 },
        "Corner": { "width": 200, "height": 200, "pixelsPerUnit": 100, "pivot": [0, 0] } } })");
    makeCamera();
    float edge = 10 * tw();
    SceneObject& a = world.createObject("a");
    // The left end lies at edge - 0.1, just inside, although the centre is well outside.
    a.transform().setPosition({edge + 1.9f, 0, 10}); // 4 units wide: reaches 2 to the left
    auto& wide = a.addComponent<SpriteRenderer>();
    wide.setSprite("Wide");
    SceneObject& b = world.createObject("b");
    // Unflipped, the picture starts at edge + 0.5 and runs away from the view. Flipped, it covers
    // edge - 1.5 to edge + 0.5, which gives the local centre of -1 and extent of 1 checked below.
    b.transform().setPosition({edge + 0.5f, 0, 10});
    auto& corner = b.addComponent<SpriteRenderer>();
    corner.setSprite("Corner"); // pivot bottom-left: the picture lies to the right
    world.frame();
    EXPECT_TRUE(wide.isVisible());
    EXPECT_FALSE(corner.isVisible());
    corner.flipX = true; // mirrored about the pivot: now it reaches 2 units left
    world.frame();
    EXPECT_TRUE(corner.isVisible());
    Bounds lb = corner.localBounds();
    EXPECT_FLOAT_EQ(lb.center.x, -1);
    EXPECT_FLOAT_EQ(lb.extents.x, 1);
}

TEST_F(VisibilityTest, AssetMeshBoundsComeFromItsDescription) {
    content.write("meshes/Truck.mesh.json",
                  R"({ "bounds": { "center": [0, 1, 0], "size": [2, 2, 8] } })");
    makeCamera();
    // The described depth of 8 puts the front at z 0.5, beyond the near plane at 0.3. The unit box
    // at the same place ends at -3, behind the camera.
    MeshRenderer& truck = makeBox({0, 0, -3.5f}, "Truck"); // reaches 4 forward, past the near plane
    MeshRenderer& unknown = makeBox({0, 0, -3.5f}, "NoDescription"); // unit box
    world.frame();
    EXPECT_TRUE(truck.isVisible());
    EXPECT_FALSE(unknown.isVisible());
    EXPECT_EQ(truck.bounds().size(), Vec3(2, 2, 8));
}

TEST_F(VisibilityTest, SkinnedMeshUsesAuthoredBoundsWhenGiven) {
    makeCamera();
    SceneObject& o = world.createObject("worker");
    o.transform().setPosition({0, 0, -2});
    auto& r = o.addComponent<SkinnedMeshRenderer>();
    r.mesh.name = "capsule";
    world.frame();
    EXPECT_FALSE(r.isVisible());
    // Centred on the object at z -2, a depth of 5 reaches forward to 0.5 and so crosses the near
    // plane.
    r.boundsSize = {1, 2, 5};
    world.frame();
    EXPECT_TRUE(r.isVisible());
}

TEST_F(VisibilityTest, BackEndGetsTheVisibleRenderersOfEachCamera) {
    auto backend = std::make_unique<NullRenderBackend>();
    // Ownership moves to the RenderWorld on the next line, so this plain pointer is kept for
    // reading the counters and must not outlive the back end.
    NullRenderBackend* nb = backend.get();
    world.service<RenderWorld>().setBackend(std::move(backend));
    makeCamera();
    makeCamera({0, 0, 0}, {0, 180, 0});
    makeBox({0, 0, 10});
    makeBox({0, 0, -10});
    // Seen by neither camera. The two views hold one box each, which makes the total of 2.
    makeBox({0, 100, 0});
    world.frame();
    EXPECT_EQ(nb->framesDrawn, 1);
    EXPECT_EQ(nb->lastViews, 2u);
    EXPECT_EQ(nb->lastRenderers, 2u);
}

TEST_F(VisibilityTest, DestroyedRendererLeavesTheLists) {
    makeCamera();
    MeshRenderer& a = makeBox({0, 0, 10});
    MeshRenderer& b = makeBox({0, 0, 12});
    MeshRenderer& c = makeBox({0, 0, 14});
    world.frame();
    // The reference a is dead from here on. Removing the first entry shows that the entries after
    // it survive and still get their results in the next pass.
    world.destroyNow(a.object());
    world.frame();
    const auto& list = world.service<RenderWorld>().renderers();
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(b.isVisible());
    EXPECT_TRUE(c.isVisible());
}

} // namespace
} // namespace bf::test

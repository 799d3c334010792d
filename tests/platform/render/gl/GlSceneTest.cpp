/*
 * Draws small scenes built in code through the GL back end and checks single pixels, pixel counts
 * and the back end's statistics. A test first calls startDrawing, which sets the screen size and
 * installs the back end, then builds its objects, and calls runFrames, which leaves the last
 * frame's pixels in image for at() to read. Later changes show up there only after another
 * runFrames. Pixels are counted from the bottom-left, as worldToScreenPoint gives them, so a world
 * position can be turned straight into a probe. The base fixture also fails a test whose drawing
 * logs an engine warning or error.
 */
#include <gtest/gtest.h>

#include "GlRenderTestSupport.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteRenderer.h"

namespace bf::test {
namespace {

class GlSceneTest : public GlRenderTest {
  protected:
    // Each camera made here gets the same name and the MainCamera tag, also in tests that make
    // two, so those tests keep the returned references to tell them apart.
    Camera& makeCamera(const Vec3& pos, const Vec3& euler = {0, 0, 0}) {
        SceneObject& o = world.createObject("Main Camera");
        o.setTag("MainCamera");
        o.transform().setPosition(pos);
        o.transform().setEulerAngles(euler);
        return o.addComponent<Camera>();
    }
    // Only the rotation matters for a directional light, so no position is set. The shadow map
    // test finds the object again by the name Sun.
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
    /// A shared material of that colour, defined in code.
    MaterialAsset colour(const std::string& name, Color c) {
        // Renderers refer to a material by name, so it has to be defined in the library before a
        // frame draws with it.
        auto m = std::make_shared<Material>(name);
        m->color = c;
        world.service<MaterialLibrary>().define(m);
        return MaterialAsset::named(name);
    }
};

TEST_F(GlSceneTest, ClearsWithTheCameraBackground) {
    startDrawing(64, 36);
    Camera& cam = makeCamera({0, 0, -10});
    cam.backgroundColor = {1, 0, 0, 1};
    runFrames(1);
    // The centre of an empty scene. Exact values are expected, so the background must reach the
    // picture without lighting or other colour changes.
    Rgb p = at(32, 18);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 0);
    EXPECT_EQ(p.b, 0);
}

// A positive yaw turns the sun's travel towards +x, so its light comes from the left. With pitch
// 40 and yaw 60 the light travels along about (0.66, -0.64, 0.38). The left face, with normal
// (-0.71, 0, -0.71), then meets it at a cosine of about 0.74, while the right face gets -0.20 and
// lies turned away.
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
        // The box's front edge is at x 80, the middle of the picture, so the probes 10 pixels to
        // either side land on different faces. The corner probe gives the background, which shows
        // that the box was drawn at all.
        Rgb bg = at(2, 2), left = at(70, 45), right = at(90, 45);
        EXPECT_NE(left.brightness(), bg.brightness()) << c.name;
        Rgb lit = c.leftLit ? left : right, unlit = c.leftLit ? right : left;
        EXPECT_GT(lit.brightness(), unlit.brightness() + 60) << c.name << ": " << save("box");
    }
}

TEST_F(GlSceneTest, CamerasDrawByDepthIntoTheirViewports) {
    startDrawing(64, 32);
    // Created first but drawn second, because its depth is higher. Drawing in order of creation
    // would let the other camera's full-screen clear wipe out this half.
    Camera& right = makeCamera({0, 0, -10});
    right.viewport = {0.5f, 0, 0.5f, 1};
    right.backgroundColor = {0, 1, 0, 1};
    right.depth = 1;
    Camera& whole = makeCamera({0, 0, -10});
    whole.backgroundColor = {1, 0, 0, 1};
    whole.depth = 0;
    runFrames(1);
    // The right camera covers x 32 to 63 of the 64 columns, so 8 lies outside its viewport and 56
    // inside.
    EXPECT_EQ(at(8, 16).r, 255) << "the lower camera fills the screen first";
    EXPECT_EQ(at(56, 16).g, 255) << "the higher one clears its right half over it";
    EXPECT_EQ(at(56, 16).r, 0);
    // A camera that clears depth only keeps what lies below it.
    right.clear = CameraClear::Depth;
    runFrames(1);
    EXPECT_EQ(at(56, 16).r, 255);
}

// A camera's work is wasted when a later one clears its whole area, and the instance count shows
// whether it was skipped. One box drawn by both cameras counts 2, and by the later one alone 1.
// The pixel checks make sure that the picture comes out the same as if both had been drawn.
TEST_F(GlSceneTest, ACameraWhollyClearedByALaterOneIsNotDrawn) {
    struct Case {
        const char* name;
        Vec4 laterViewport;
        CameraClear laterClear;
        int instances; // the box once for each camera drawn
    };
    const Case cases[] = {
        {"the later one clears the whole screen", {0, 0, 1, 1}, CameraClear::Color, 1},
        {"it clears half of it", {0.5f, 0, 0.5f, 1}, CameraClear::Color, 2},
        {"it clears depth only", {0, 0, 1, 1}, CameraClear::Depth, 2},
    };
    startDrawing(64, 32);
    makeShape("box", {0, 0, 0});
    Camera& first = makeCamera({0, 0, -5});
    first.backgroundColor = {1, 0, 0, 1};
    Camera& later = makeCamera({0, 0, -5});
    later.depth = 1;
    later.backgroundColor = {0, 1, 0, 1};
    for (const Case& c : cases) {
        later.viewport = c.laterViewport;
        later.clear = c.laterClear;
        runFrames(1);
        EXPECT_EQ(gl->lastStats().instances, c.instances) << c.name;
        // In the later camera's part: its background, or the first's where it kept that.
        EXPECT_EQ(at(60, 2).r, c.laterClear == CameraClear::Depth ? 255 : 0) << c.name;
        // The left side shows the later camera's green only when that one clears the full screen.
        // In the other two cases the first camera's red must still be there, so skipping it would
        // be seen here. Both probes lie near the bottom, clear of the box in the middle.
        EXPECT_EQ(at(2, 2).r, c.instances == 1 ? 0 : 255) << c.name;
    }
}

TEST_F(GlSceneTest, ShadowMapIsKeptWhileNothingInItChanges) {
    startDrawing(96, 54);
    makeCamera({0, 6, -8}, {35, 0, 0});
    makeSun({50, 30, 0});
    makeShape("plane", {0, 0, 0}).transform().setLocalScale({3, 1, 3});
    MeshRenderer& box = makeShape("box", {0, 0.5f, 0});
    runFrames(1);
    EXPECT_FALSE(gl->lastStats().shadowReused);
    // A copy is needed, because the next runFrames replaces the pixels in image.
    const std::vector<std::uint8_t> drawn = image.pixels;
    runFrames(1);
    EXPECT_TRUE(gl->lastStats().shadowReused);
    EXPECT_EQ(gl->lastStats().shadowInstances, 0);
    EXPECT_EQ(image.pixels, drawn) << "the kept map shades as the drawn one";
    // A caster that moves, or a sun that turns, draws the map again.
    box.transform().setPosition({1, 0.5f, 0});
    runFrames(1);
    EXPECT_FALSE(gl->lastStats().shadowReused);
    EXPECT_NE(image.pixels, drawn);
    // A still frame between the two changes. It shows that the redrawn map is kept in its turn,
    // and leaves the sun's rotation as the sole cause of the next redraw.
    runFrames(1);
    EXPECT_TRUE(gl->lastStats().shadowReused);
    world.findObject("Sun")->transform().setEulerAngles({50, 60, 0});
    runFrames(1);
    EXPECT_FALSE(gl->lastStats().shadowReused);
}

TEST_F(GlSceneTest, OneDrawCallPerMeshWhateverTheColours) {
    startDrawing(128, 72);
    makeCamera({0, 8, -12}, {30, 0, 0});
    makeSun({50, 30, 0});
    const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    for (int i = 0; i < 100; ++i) {
        // A 10 by 10 grid from -4.5 to 4.5 on both axes. The integer division i / 10 picks the
        // row, so it has to happen before the conversion to float: box 37 stands at x 2.5, z -1.5.
        MeshRenderer& r = makeShape("box", {float(i % 10) - 4.5f, 0, float(i / 10) - 4.5f});
        // The 100 boxes share four material names. If colour split the batches, the boxes alone
        // would need four draw calls for the view, so the count below holds only when colour is
        // passed per instance.
        r.materialAsset = colour("C" + std::to_string(i % 4), colours[i % 4]);
    }
    makeShape("sphere", {0, 2, 0});
    makeShape("box", {0, 0, -40}); // behind the camera: culled
    runFrames(1);
    // 100 boxes in the grid and one sphere. The box behind the camera must not be counted.
    EXPECT_EQ(gl->lastStats().instances, 101);
    // Boxes and the sphere, each once for the shadow map and once for the view.
    EXPECT_EQ(gl->lastStats().drawCalls, 4);
}

TEST_F(GlSceneTest, TextureOffsetMovesThePicture) {
    startDrawing(96, 96);
    makeCamera({0, 0, -1.2f}).minAspect = 0; // the quad fills a square view
    auto belt = std::make_shared<Material>("Stripes");
    belt->mainTexture().texture = "belt.png";
    world.service<MaterialLibrary>().define(belt);
    MeshRenderer& quad = makeShape("quad", {0, 0, 0});
    quad.materialAsset = MaterialAsset::named("Stripes");
    runFrames(1);
    auto before = image.pixels;
    // The material is changed in place through the shared pointer, with no new define, and the
    // quad has to pick that up in the next frame. The shift must not be a whole number of stripe
    // periods, or the picture would look the same: 0.125 is 8 pixels of a 64-pixel picture, and
    // 0.5 would be a full period.
    belt->setMainTextureOffset({0, 0.125f}); // a quarter of the 32-pixel stripe period
    runFrames(1);
    int changed = 0;
    // Steps over four bytes a pixel and compares red alone. More than 2304 of the 9216 pixels have
    // to differ, so a few changed edge pixels are not enough.
    for (std::size_t i = 0; i < before.size(); i += 4)
        changed += before[i] != image.pixels[i];
    EXPECT_GT(changed, 96 * 96 / 4) << save("belt");
}

TEST_F(GlSceneTest, ShadowFallsUnderABoxAndPointLightsLightTheirSurroundings) {
    startDrawing(128, 72);
    makeCamera({0, 6, -8}, {35, 0, 0});
    Light& sun = makeSun({90, 0, 0}); // straight down
    sun.intensity = 1.5f;
    makeShape("plane", {0, 0, 0}).materialAsset = colour("Grey", {0.5f, 0.5f, 0.5f, 1});
    // With the sun straight overhead the shadow falls right below, around (-2, 0, 0). The camera
    // sees that spot under the box: its line of sight passes the front side at a height of about
    // 0.4, and the box's underside is at 1.5.
    makeShape("box", {-2, 2, 0});
    SceneObject& beacon = world.createObject("Beacon");
    beacon.transform().setPosition({2.5f, 0.5f, 0});
    Light& red = beacon.addComponent<Light>();
    red.type = LightType::Point;
    red.color = {1, 0, 0, 1};
    red.intensity = 6;
    red.range = 2;
    runFrames(1);
    // The open spot is about 2.55 from the beacon, outside its range of 2, and so must stay grey.
    // The spot below the beacon is 0.5 away. On a grey floor any gap between red and green comes
    // from the beacon's colour.
    Vec3 underBox{-2, 0, 0}, open{0, 0, 0}, nearBeacon{2.5f, 0, 0};
    Camera* cam = Camera::main();
    auto px = [&](Vec3 p) {
        Vec3 s = cam->worldToScreenPoint(p);
        return at(int(s.x), int(s.y));
    };
    EXPECT_LT(px(underBox).brightness() + 60, px(open).brightness()) << save("shadow");
    Rgb lit = px(nearBeacon);
    EXPECT_GT(lit.r - lit.g, 40) << save("beacon");
    Rgb plain = px(open);
    EXPECT_LT(std::abs(plain.r - plain.g), 20);
}

TEST_F(GlSceneTest, SpritesAndLensFlaresDrawWhereTheirObjectsAre) {
    startDrawing(96, 54);
    Camera& cam = makeCamera({0, 0, -5});
    cam.backgroundColor = {0, 0, 0, 1};
    // 100 pixels at 100 per unit make a sprite one unit across with its pivot in the middle, so it
    // covers x -2 to -1 and its object's position falls on its centre.
    world.service<SpriteLibrary>().define({"Dot", 100, 100, 100, {0.5f, 0.5f}, ""});
    SceneObject& s = world.createObject("Sign");
    s.transform().setPosition({-1.5f, 0, 0});
    s.addComponent<SpriteRenderer>().sprite.name = "Dot";
    s.getComponent<SpriteRenderer>()->color = {0, 1, 0, 1};
    SceneObject& f = world.createObject("Flare");
    f.transform().setPosition({1.5f, 0, 0});
    f.addComponent<LensFlare>().color = {1, 0.5f, 0, 1};
    runFrames(1);
    Vec3 sp = cam.worldToScreenPoint({-1.5f, 0, 0}), fp = cam.worldToScreenPoint({1.5f, 0, 0});
    Rgb sprite = at(int(sp.x), int(sp.y)), flare = at(int(fp.x), int(fp.y));
    EXPECT_GT(sprite.g, 200) << save("sprite");
    EXPECT_LT(sprite.r, 30);
    EXPECT_GT(flare.r, 120) << save("flare");
    // Halfway between the two and near the top edge. It catches a sprite or flare that spreads
    // over the whole picture.
    EXPECT_LT(at(48, 50).brightness(), 30) << "the background stays dark";
}

TEST_F(GlSceneTest, EdgesAreSmoothedByMultisampling) {
    startDrawing(64, 64);
    Camera& cam = makeCamera({0, 0, -3});
    cam.backgroundColor = {0, 0, 0, 1};
    // Turned by 30° so that its edges cut through pixels at a slant. Edges along the pixel grid
    // could fall between pixels and leave nothing to smooth.
    MeshRenderer& q = makeShape("quad", {0, 0, 0}, {0, 0, 30});
    q.materialAsset = colour("White", {1, 1, 1, 1});
    runFrames(1);
    // Asserted first, because without several samples a pixel has no partly covered state and the
    // count below would mean nothing.
    ASSERT_GE(gl->samples(), 4);
    int between = 0;
    // Counts pixels whose red lies between the black background and the white quad. The quad's
    // inside must stay at 200 or above, or it would be counted as edge too.
    for (std::size_t i = 0; i < image.pixels.size(); i += 4)
        between += image.pixels[i] > 20 && image.pixels[i] < 200;
    EXPECT_GT(between, 20) << save("msaa");
}

TEST_F(GlSceneTest, FogFadesFarThingsIntoTheBackgroundAsTheSceneSettingsSay) {
    startDrawing(64, 36);
    Camera& cam = makeCamera({0, 0, -60});
    cam.backgroundColor = {0, 0, 1, 1};
    MeshRenderer& wall = makeShape("box", {0, 0, 0});
    wall.materialAsset = colour("Red", {1, 0, 0, 1});
    wall.transform().setLocalScale({30, 30, 1});
    RenderSettings& air = world.createObject("Air").addComponent<RenderSettings>();
    struct Case {
        float density;
        bool faded;
    };
    // The wall's front is 59.5 from the camera, so with fog starting at 5 about 54.5 units of it
    // lie in between. Density 0 must leave the wall red. At 0.08 the blue background has to
    // outweigh it, which also shows that fog takes its colour from the camera.
    for (Case c : {Case{0, false}, Case{0.08f, true}}) {
        air.fogDensity = c.density;
        air.fogStart = 5;
        runFrames(1);
        Rgb p = at(32, 18);
        EXPECT_EQ(p.b > p.r, c.faded) << "density " << c.density << ": " << save("fog");
    }
}

TEST_F(GlSceneTest, MirroredObjectsShowTheirOutsideFaces) {
    startDrawing(96, 96);
    Camera& cam = makeCamera({0, 3, -3}, {45, 0, 0});
    makeSun({90, 0, 0});
    MeshRenderer& box = makeShape("box", {0, 0, 0});
    // A negative scale on one axis reverses the winding of the triangles. Unless the back end
    // allows for that, face culling drops the outer faces and shows the inner ones, so both signs
    // must give the same bright top.
    for (float sx : {1.0f, -1.0f}) {
        box.transform().setLocalScale({sx, 1, 1});
        runFrames(1);
        // The top face, lit from straight above; drawn inside out it would be the bottom's.
        Vec3 top = cam.worldToScreenPoint({0, 0.5f, 0.1f});
        EXPECT_GT(at(int(top.x), int(top.y)).brightness(), 600)
            << "scale x " << sx << ": " << save("mirrored");
    }
}

} // namespace
} // namespace bf::test

/*
 * Checks the pixel rectangles that anchors, pivots, sizes, parents and scales produce, and the
 * pixels per unit a canvas picks for a screen size. The tests build a World, hang objects under a
 * canvas and compare screenRect() or scaleFactor() with numbers worked out by hand. Screen is
 * reached through static calls, but its size belongs to the world, so a new World starts again at
 * 1920×1080 and nothing has to be restored. Sizes are often changed after the objects exist and
 * queried with no frame in between, so results must follow the current size.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace bf::test {
namespace {

// The checks are non-fatal, so one bad rectangle reports each edge that is off. The tolerance, a
// thousandth of a pixel, absorbs float rounding from factors such as 2/3.
void expectRect(const ScreenRect& got, Vec2 min, Vec2 max, const std::string& what) {
    constexpr float kTol = 1e-3f;
    EXPECT_NEAR(got.min.x, min.x, kTol) << what;
    EXPECT_NEAR(got.min.y, min.y, kTol) << what;
    EXPECT_NEAR(got.max.x, max.x, kTol) << what;
    EXPECT_NEAR(got.max.y, max.y, kTol) << what;
}

// Rows are filled by position, so a field added or moved here shifts the meaning of the values in
// kCases.
struct RectCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Vec2 min1080, max1080; // at 1920×1080: one pixel per unit
    Vec2 min720, max720;   // at 1280×720: two thirds of a pixel per unit
};

// Pixels per unit at 1280×720, from 720 / 1080; the 720 expectations are units times k.
constexpr float k = 2.0f / 3.0f;

// The pivot point lands at the anchor plus position, and size is added to the span between the
// anchors. "pivot off centre": anchor (960, 0) plus (0, 300) puts the pivot at (960, 300); a
// quarter of 80 lies left of it and all of 40 below, giving 940..1020 by 260..300. "stretched":
// the span 1920×1080 less 40 leaves 1880×1040, centred. "right column, moved" reaches y = 1090,
// past the screen's top, because rectangles are not clipped.
const RectCase kCases[] = {
    {"centre",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {100, 50},
     {910, 515},
     {1010, 565},
     {640 - 50 * k, 360 - 25 * k},
     {640 + 50 * k, 360 + 25 * k}},
    {"bottom-left corner",
     {0, 0},
     {0, 0},
     {0, 0},
     {10, 20},
     {100, 50},
     {10, 20},
     {110, 70},
     {10 * k, 20 * k},
     {110 * k, 70 * k}},
    {"top-right corner",
     {1, 1},
     {1, 1},
     {1, 1},
     {-10, -10},
     {200, 100},
     {1710, 970},
     {1910, 1070},
     {1280 - 210 * k, 720 - 110 * k},
     {1280 - 10 * k, 720 - 10 * k}},
    {"pivot off centre",
     {0.5f, 0},
     {0.5f, 0},
     {0.25f, 1},
     {0, 300},
     {80, 40},
     {940, 260},
     {1020, 300},
     {640 - 20 * k, 260 * k},
     {640 + 60 * k, 300 * k}},
    {"stretched, inset 20",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-40, -40},
     {20, 20},
     {1900, 1060},
     {20 * k, 20 * k},
     {1280 - 20 * k, 720 - 20 * k}},
    {"bottom bar",
     {0, 0},
     {1, 0},
     {0.5f, 0},
     {0, 0},
     {0, 80},
     {0, 0},
     {1920, 80},
     {0, 0},
     {1280, 80 * k}},
    {"right column, moved",
     {1, 0},
     {1, 1},
     {1, 0.5f},
     {-5, 10},
     {100, 0},
     {1815, 10},
     {1915, 1090},
     {1280 - 105 * k, 10 * k},
     {1280 - 5 * k, 720 + 10 * k}},
};

TEST(UiLayout, AnchorsAndPivotGiveTheScreenRectAtTwoScreenSizes) {
    for (const RectCase& c : kCases) {
        World world;
        SceneObject& canvas = makeCanvas(world);
        SceneObject& obj = world.createObject(c.name, &canvas);
        UiRect& r = obj.addComponent<UiRect>();
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.position = c.position;
        r.size = c.size;
        expectRect(r.screenRect(), c.min1080, c.max1080, std::string(c.name) + " at 1080");
        Screen::setSize(1280, 720);
        expectRect(r.screenRect(), c.min720, c.max720, std::string(c.name) + " at 720");
    }
}

// The child's anchor is the panel's bottom-right corner, (1160, 340). Adding (-10, 10) puts its
// own bottom-right pivot at (1150, 350), so 50×50 spans 1100..1150 by 350..400. The group between
// them must pass the panel's rectangle on unchanged.
TEST(UiLayout, ChildrenAreLaidOutInsideTheirParent) {
    World world;
    SceneObject& canvas = makeCanvas(world);
    SceneObject& panel = makeRect(world, canvas, "Panel", {960, 540}, {400, 400});
    SceneObject& plain = world.createObject("Group", &panel); // no UiRect: takes the panel's
    SceneObject& child = world.createObject("Child", &plain);
    UiRect& r = child.addComponent<UiRect>();
    r.setAnchor({1, 0});
    r.pivot = {1, 0};
    r.position = {-10, 10};
    r.size = {50, 50};
    expectRect(*ui().screenRect(plain), {760, 340}, {1160, 740}, "plain group");
    expectRect(r.screenRect(), {1100, 350}, {1150, 400}, "child");
    Screen::setSize(960, 540);
    expectRect(r.screenRect(), {550, 175}, {575, 200}, "child at half size");
}

TEST(UiLayout, ScaleShrinksAboutThePivotAndCarriesToChildren) {
    World world;
    SceneObject& canvas = makeCanvas(world);
    SceneObject& panel = makeRect(world, canvas, "Panel", {960, 540}, {400, 200});
    // 400×200 becomes 200×400 around the fixed pivot (960, 540). The child's 40×40 likewise
    // becomes 20×80, centred on the scaled corner (860, 340).
    panel.transform().setLocalScale({0.5f, 2, 1});
    expectRect(*ui().screenRect(panel), {860, 340}, {1060, 740}, "scaled panel");
    SceneObject& child = makeRect(world, panel, "Child", {0, 0}, {40, 40});
    // Child at the panel's bottom-left corner, its size scaled like the panel.
    expectRect(*ui().screenRect(child), {850, 300}, {870, 380}, "child of scaled panel");
    // A zero scale still yields a rectangle, but an empty one; this differs from having no
    // rectangle at all.
    panel.transform().setLocalScale({0, 0, 1});
    EXPECT_FALSE(ui().screenRect(panel)->hasArea());
}

TEST(UiLayout, CanvasMatchesWidthHeightOrABlendOrFitsBoth) {
    // Match 0 follows the width and 1 the height, and values between blend geometrically: at
    // 2400×1080 the factors are 1.25 and 1, and 0.5 gives sqrt(1.25) = 1.118, where a plain
    // average would give 1.125. The upright "halfway" is geometric too: sqrt(1920 × 1080) = 1440,
    // and sqrt(0.4 × 0.5333) = 0.4619 for 768×1024.
    struct Case {
        const char* mode;
        float match;
        int w, h;
        float scale;
    } cases[] = {
        {"match", 1, 1920, 1080, 1},
        {"match", 1, 1280, 720, 2.0f / 3},
        {"match", 1, 2400, 1080, 1},
        {"match", 0, 2400, 1080, 1.25f},
        {"match", 0.5f, 2400, 1080, 1.118034f},
        {"match", 0, 960, 1080, 0.5f},
        {"match", 7, 2400, 1080, 1}, // out of range: treated as 1
        // Fit: the smaller factor, whatever `match` says; landscape 16:9 and wider as by height.
        {"fit", 0, 1280, 720, 2.0f / 3},
        {"fit", 0, 2340, 1080, 1},
        {"fit", 1, 844, 390, 390.0f / 1080},
        {"fit", 1, 1440, 1080, 0.75f}, // 4:3
        // Upright (an empty canvas): halfway between the width across, 1920, and the
        // reference turned upright, 1080, which is 1440 units across a phone.
        {"fit", 1, 390, 844, 390.0f / 1440},
        {"fit", 1, 1080, 2340, 0.75f},
        {"fit", 1, 768, 1024, 0.4618802f}, // 4:3: between 768/1920 and 1024/1920
    };
    for (const Case& c : cases) {
        World world;
        Canvas& canvas = *makeCanvas(world).getComponent<Canvas>();
        canvas.scaleMode = c.mode;
        canvas.match = c.match;
        Screen::setSize(c.w, c.h);
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f)
            << c.mode << " " << c.match << " " << c.w << "x" << c.h;
    }
}

TEST(UiLayout, FitKeepsTheReferenceAreaOnAPortraitScreenWithCornersAnchored) {
    World world;
    Canvas& canvas = *makeCanvas(world).getComponent<Canvas>();
    canvas.scaleMode = "fit";
    Screen::setSize(390, 844);
    SceneObject& root = canvas.object();
    // A centred dialog as wide as the reference, and an element pinned 240 units from the
    // bottom-left corner: both lie on the screen.
    SceneObject& dialog = makeRect(world, root, "Dialog", {0, 0}, {1920, 800});
    dialog.getComponent<UiRect>()->setAnchor({0.5f, 0.5f});
    SceneObject& stick = makeRect(world, root, "Stick", {240, 240}, {360, 360});
    stick.getComponent<UiRect>()->setAnchor({0, 0});
    // The dialog needs all 1920 units across, so the scale stays at 390 / 1920 and not the 390 /
    // 1440 of an empty upright canvas. The stick spans 240 ± 180, that is 60..420 units from each
    // edge.
    const float s = 390.0f / 1920;
    expectRect(*ui().screenRect(dialog), {0, 422 - 400 * s}, {390, 422 + 400 * s}, "dialog");
    expectRect(*ui().screenRect(stick), {60 * s, 60 * s}, {420 * s, 420 * s}, "stick");
}

// Upright, a fit canvas grows its scale only as far as its active elements stay across the
// screen: 1080 pixels across show 1440 units at most, fewer when an element needs more.
TEST(UiLayout, UprightFitGrowsAsFarAsItsElementsStayOnTheScreen) {
    struct Element {
        Vec2 anchor;
        float x, width;
        bool active = true;
        float scale = 1;
    };
    // The expected width is what the farthest edge needs, held between 1440 and 1920. Arrows: 800
    // + 70 = 870 units from the centre, doubled to 1740. Quarter anchor: 400 units must fit in a
    // quarter of the width, so 1600. Scaled twice: 800 × 2 = 1600.
    struct Case {
        const char* what;
        std::vector<Element> elements;
        float across; // canvas units across the screen
    } cases[] = {
        {"a centred dialog narrower than 1440", {{{0.5f, 0.5f}, 0, 1000}}, 1440},
        {"a centred row 1480 wide", {{{0.5f, 0.5f}, -570, 340}, {{0.5f, 0.5f}, 570, 340}}, 1480},
        {"arrows 800 either side of the centre", {{{0.5f, 0.5f}, 800, 140}}, 1740},
        {"a dialog as wide as the reference", {{{0.5f, 0.5f}, 0, 1920}}, 1920},
        {"an element wider than the reference", {{{0.5f, 0.5f}, 0, 2400}}, 1920},
        {"a wide element that is inactive", {{{0.5f, 0.5f}, 0, 1900, false}}, 1440},
        {"controls pinned to the corners", {{{0, 0}, 240, 360}, {{1, 0}, -200, 260}}, 1440},
        {"an element a quarter across", {{{0.25f, 0.5f}, 0, 800}}, 1600},
        {"a centred element scaled up twice", {{{0.5f, 0.5f}, 0, 800, true, 2}}, 1600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        Screen::setSize(1080, 2340);
        Canvas& canvas = *makeCanvas(world).getComponent<Canvas>();
        canvas.scaleMode = "fit";
        // Elements stand on a panel stretched over the canvas, as the menus' do.
        SceneObject& panel = world.createObject("Panel", &canvas.object());
        panel.addComponent<UiRect>().stretchToParent();
        for (const Element& e : c.elements) {
            SceneObject& o = makeRect(world, panel, "Element", {e.x, 0}, {e.width, 100});
            o.getComponent<UiRect>()->setAnchor(e.anchor);
            o.transform().setLocalScale({e.scale, 1, 1});
            o.setActive(e.active);
        }
        EXPECT_NEAR(canvas.scaleFactor(), 1080 / c.across, 1e-4f);
        // What lies inside an element is the element's to hold: it does not widen the canvas.
        SceneObject& box = makeRect(world, panel, "Box", {0, 0}, {600, 100});
        box.getComponent<UiRect>()->setAnchor({0.5f, 0.5f});
        // Its right edge lies 800 units right of the canvas centre (-300 + 900 + 200), so it would
        // ask for 1600 across if nested elements counted. The box itself needs just 600.
        makeRect(world, box, "Overhang", {900, 0}, {400, 100});
        EXPECT_NEAR(canvas.scaleFactor(), 1080 / c.across, 1e-4f);
    }
}

TEST(UiLayout, UnknownScaleModeWarnsAndMatches) {
    World world;
    CaptureSink sink;
    world.log().addSink(&sink);
    SceneObject& obj = world.createObject("Canvas");
    // The object is inactive while the component is added, so the bad mode is in place before the
    // canvas becomes active. The result, 0.5, is the height factor 540 / 1080; the width factor
    // would be 1.
    obj.setActive(false);
    Canvas& canvas = obj.addComponent<Canvas>();
    canvas.scaleMode = "stretch";
    obj.setActive(true);
    Screen::setSize(1920, 540);
    EXPECT_NEAR(canvas.scaleFactor(), 0.5f, 1e-5f);
    EXPECT_TRUE(sink.hasEngineProblems());
}

TEST(UiLayout, BadReferenceResolutionFallsBackToOnePixelPerUnit) {
    World world;
    CaptureSink sink;
    world.log().addSink(&sink);
    SceneObject& obj = world.createObject("Canvas");
    obj.setActive(false);
    Canvas& canvas = obj.addComponent<Canvas>();
    // A zero reference width cannot be divided by, so the canvas has to report the problem and use
    // a factor of 1.
    canvas.referenceResolution = {0, 1080};
    obj.setActive(true);
    EXPECT_EQ(canvas.scaleFactor(), 1);
    EXPECT_TRUE(sink.hasEngineProblems());
}

TEST(UiLayout, ObjectsOutsideACanvasHaveNoScreenRect) {
    World world;
    SceneObject& loose = world.createObject("Loose");
    loose.addComponent<UiRect>();
    // The two queries report the same state differently: the service returns an empty optional,
    // the component a rectangle without area.
    EXPECT_FALSE(ui().screenRect(loose).has_value());
    EXPECT_FALSE(loose.getComponent<UiRect>()->screenRect().hasArea());
}

TEST(Screen, SizeIsPerWorldAndRefusesEmptySizes) {
    {
        // The inner scope ends this world before the next one starts, so 800×600 must not carry
        // over.
        World world;
        EXPECT_EQ(Screen::width(), 1920);
        EXPECT_EQ(Screen::height(), 1080);
        Screen::setSize(800, 600);
        EXPECT_EQ(Screen::size(), Vec2(800, 600));
        CaptureSink sink;
        world.log().addSink(&sink);
        // One zero side is enough for a refusal: the previous size stays and a problem is logged.
        Screen::setSize(0, 600);
        EXPECT_EQ(Screen::size(), Vec2(800, 600));
        EXPECT_TRUE(sink.hasEngineProblems());
    }
    World fresh;
    EXPECT_EQ(Screen::size(), Vec2(1920, 1080));
}

} // namespace
} // namespace bf::test

// What the UI hands the render back end: rectangles in pixels, colours with the control
// states and fading groups applied, in drawing order.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/UiPainter.h"

namespace bf::test {
namespace {

// Returns a new list on each call. Painting reads the components as they are at that moment, so
// the tests can change isOn, alpha or interactable and paint again without running a frame in
// between.
std::vector<UiDrawCommand> paint() {
    std::vector<UiDrawCommand> out;
    UiPainter::paint(out);
    return out;
}

void expectColor(const Color& got, const Color& want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-4) << what;
    EXPECT_NEAR(got.g, want.g, 1e-4) << what;
    EXPECT_NEAR(got.b, want.b, 1e-4) << what;
    EXPECT_NEAR(got.a, want.a, 1e-4) << what;
}

struct ScaleCase {
    int width, height;
    float scale; // pixels per canvas unit (the canvas follows the height)
};

TEST(UiPainter, CanvasScaleSizesRectanglesAndText) {
    // The scale is the screen height over 1080. At 1280×720 it is 2/3, so the 36 unit font becomes
    // 24 pixels and the 200 unit label about 133.3. The wider 2340×1080 screen keeps scale 1
    // because its height is unchanged.
    const ScaleCase cases[] = {{1920, 1080, 1}, {1280, 720, 720.0f / 1080}, {2340, 1080, 1}};
    for (const ScaleCase& c : cases) {
        World world;
        Screen::setSize(c.width, c.height);
        SceneObject& canvas = makeCanvas(world);
        SceneObject& label = makeRect(world, canvas, "Label", {300, 200}, {200, 100});
        label.addComponent<Text>().text = "Go";
        label.getComponent<Text>()->fontSize = 36;
        makePanel(world, canvas, "Panel", {600, 200}, {100, 50});
        world.frame();
        auto list = paint();
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].kind, UiDrawCommand::Kind::Text);
        EXPECT_NEAR(list[0].fontPixels, 36 * c.scale, 1e-3) << c.width;
        EXPECT_NEAR(list[0].max.x - list[0].min.x, 200 * c.scale, 1e-3) << c.width;
        // The panel is centred at 600 and 100 wide, so its left edge is 600 - 50 = 550 units; its
        // upper y bound is 200 + 25 = 225. Both are then scaled.
        EXPECT_NEAR(list[1].min.x, 550 * c.scale, 1e-3) << c.width;
        EXPECT_NEAR(list[1].max.y, 225 * c.scale, 1e-3) << c.width;
    }
}

TEST(UiPainter, ButtonTintFollowsItsState) {
    World world;
    UiProbe& probe = makeProbe(world);
    SceneObject& canvas = makeCanvas(world);
    Button& b = makeButton(world, canvas, "Go", {500, 500}, {200, 100}, probe);
    // A first channel other than 1 shows that the state colour multiplies the image's own colour
    // and doesn't replace it: pressed gives 0.5 × 0.5 = 0.25 there, and 1 × 0.5 = 0.5 in the next
    // two.
    b.object().getComponent<Image>()->color = {0.5f, 1, 1, 1};
    b.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    b.disabledColor = {1, 1, 1, 0.25f};
    world.frame();
    expectColor(paint()[0].color, {0.5f, 1, 1, 1}, "normal");
    pointerDown(world, {500, 500});
    expectColor(paint()[0].color, {0.25f, 0.5f, 0.5f, 1}, "pressed");
    pointerUp(world, {500, 500});
    b.interactable = false;
    expectColor(paint()[0].color, {0.5f, 1, 1, 0.25f}, "disabled");
    EXPECT_GT(paint()[0].cornerRadius, 0) << "buttons are rounded unless told otherwise";
}

TEST(UiPainter, FadingGroupsMultiplyAndHideAtZero) {
    World world;
    SceneObject& canvas = makeCanvas(world);
    SceneObject& outer = makePanel(world, canvas, "Outer", {500, 500}, {400, 400});
    outer.addComponent<FadeGroup>().alpha = 0.5f;
    // The inner panel is a child of the outer one, so both groups apply to it: 0.5 × 0.5 = 0.25.
    SceneObject& inner = makePanel(world, outer, "Inner", {100, 100}, {50, 50});
    inner.addComponent<FadeGroup>().alpha = 0.5f;
    world.frame();
    auto list = paint();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FLOAT_EQ(list[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(list[1].color.a, 0.25f);
    // At zero the commands are left out of the list altogether, for the group's own panel and for
    // its child, and aren't sent with alpha 0.
    outer.getComponent<FadeGroup>()->alpha = 0;
    EXPECT_TRUE(paint().empty());
}

TEST(UiPainter, ToggleShowsItsCheckMarkOnlyWhileOn) {
    World world;
    SceneObject& canvas = makeCanvas(world);
    SceneObject& box = makePanel(world, canvas, "Box", {500, 500}, {80, 80});
    Toggle& t = box.addComponent<Toggle>();
    SceneObject& check = makePanel(world, box, "Check", {40, 40}, {40, 40});
    // The toggle controls whether this object is drawn: on gives two commands, box and check mark,
    // and off gives the box alone. The box itself takes onColor or offColor.
    t.graphic = &check;
    world.frame();
    t.isOn = true;
    EXPECT_EQ(paint().size(), 2u);
    expectColor(paint()[0].color, t.onColor, "on");
    t.isOn = false;
    EXPECT_EQ(paint().size(), 1u);
    expectColor(paint()[0].color, t.offColor, "off");
}

TEST(UiPainter, SliderFillsUpToItsValueAndJoystickKnobFollowsTheStick) {
    World world;
    SceneObject& canvas = makeCanvas(world);
    SceneObject& s = makeRect(world, canvas, "Volume", {500, 500}, {400, 40});
    Slider& slider = s.addComponent<Slider>();
    // The slider spans x 300..700. At 0.25 the fill is 0.25 × 400 = 100 wide and the handle is
    // centred at its end, 300 + 100 = 400.
    slider.setValue(0.25f);
    SceneObject& j = makeRect(world, canvas, "Stick", {300, 300}, {200, 200});
    Joystick& stick = j.addComponent<Joystick>();
    stick.radius = 100;
    world.frame();
    auto list = paint();
    ASSERT_EQ(list.size(), 4u); // track, fill, handle, knob
    EXPECT_NEAR(list[1].max.x - list[1].min.x, 100, 1e-3);
    EXPECT_NEAR((list[2].min.x + list[2].max.x) / 2, 400, 1e-3);
    EXPECT_NEAR((list[3].min.x + list[3].max.x) / 2, 300, 1e-3);
    pointerDown(world, {300, 300});
    // The drag of 50 is inside the radius of 100, so the knob moves the full distance, from 300 to
    // 350.
    pointerMove(world, {350, 300});
    list = paint();
    EXPECT_NEAR((list[3].min.x + list[3].max.x) / 2, 350, 1e-3);
    pointerUp(world, {350, 300});
}

TEST(UiPainter, CanvasesDrawBySortOrderAndParentsBelowChildren) {
    World world;
    SceneObject& top = makeCanvas(world, "Top");
    // This canvas is made first, so drawing in order of creation would put its panel first; the
    // sort order moves it to the end.
    top.getComponent<Canvas>()->sortOrder = 5;
    makePanel(world, top, "TopPanel", {100, 100}, {10, 10});
    SceneObject& bottom = makeCanvas(world, "Bottom");
    SceneObject& parent = makePanel(world, bottom, "Parent", {200, 200}, {10, 10});
    makePanel(world, parent, "Child", {5, 5}, {4, 4});
    world.frame();
    auto list = paint();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_NEAR(list[0].max.x - list[0].min.x, 10, 1e-3); // Parent
    EXPECT_NEAR(list[1].max.x - list[1].min.x, 4, 1e-3);  // Child
    // Parent and TopPanel are both 10 wide, so the left edge tells them apart: 100 - 5 = 95 here,
    // against 195 for Parent.
    EXPECT_NEAR(list[2].min.x, 95, 1e-3);                 // TopPanel
}

} // namespace
} // namespace bf::test

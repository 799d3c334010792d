#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace bf::test {
namespace {

struct StickFixture {
    World world;
    SceneObject& canvas = makeCanvas(world);
    Joystick& stick = [this]() -> Joystick& {
        // Centre (300, 300), full deflection 100 units away.
        Joystick& j =
            makeRect(world, canvas, "Stick", {300, 300}, {300, 300}).addComponent<Joystick>();
        j.radius = 100;
        return j;
    }();
    Vec2 axes() const { return {Joystick::axis("Horizontal"), Joystick::axis("Vertical")}; }
};

void expectAxes(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
}

TEST(Joystick, DragDeflectsWithinItsRadius) {
    StickFixture f;
    f.world.frame();
    pointerDown(f.world, {300, 300});
    expectAxes(f.axes(), {0, 0}, "pressed at the centre");
    struct Case {
        Vec2 point, axes;
    } cases[] = {
        {{350, 300}, {0.5f, 0}},
        {{300, 225}, {0, -0.75f}},
        {{400, 400}, {0.7071068f, 0.7071068f}},
        {{600, 700}, {0.6f, 0.8f}}, // beyond the radius: on the circle
        {{0, 300}, {-1, 0}},        // beyond the stick's rectangle too: still dragging
    };
    for (const Case& c : cases) {
        pointerMove(f.world, c.point);
        expectAxes(f.axes(), c.axes, "drag");
        expectAxes(f.stick.deflection(), c.axes, "own deflection");
    }
    pointerUp(f.world, {0, 300});
    expectAxes(f.axes(), {0, 0}, "released");
}

// A press that lands off the centre is the stick's rest: a drag straight down from there
// steers straight down, whatever the screen size makes of the stick's place on it.
TEST(Joystick, APressOffTheCentreDoesNotSteer) {
    struct Case {
        Vec2 screen, press;
    } cases[] = {
        {{1920, 1080}, {300, 300}}, // the centre
        {{1920, 1080}, {420, 180}}, // a corner of the area
        {{1280, 720}, {280, 280}},  // a point written for the larger screen, off the centre here
        {{2340, 1080}, {200, 390}},
    };
    for (const Case& c : cases) {
        StickFixture f;
        Screen::setSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        f.world.frame();
        pointerDown(f.world, c.press);
        expectAxes(f.axes(), {0, 0}, "pressed");
        pointerMove(f.world, c.press - Vec2(0, 140));
        expectAxes(f.axes(), {0, -1}, "dragged down");
        pointerUp(f.world, c.press - Vec2(0, 140));
    }
}

// A thumb that drags "down" drifts a little sideways; the crane must not follow the drift.
TEST(Joystick, ANearlyStraightDragSteersOneAxisOnly) {
    StickFixture f;
    f.world.frame();
    pointerDown(f.world, {300, 300});
    struct Case {
        Vec2 point, axes;
    } cases[] = {
        {{315, 200}, {0, -0.9889364f}}, // 8.5 degrees off straight down
        {{300, 285}, {0, 0}},           // a short pull reads nothing yet
        {{260, 260}, {-0.4f, -0.4f}},   // a plain diagonal keeps both
        {{400, 318}, {0.9841833f, 0}},  // right, 10 degrees up
    };
    for (const Case& c : cases) {
        pointerMove(f.world, c.point);
        expectAxes(f.axes(), c.axes, "drag");
    }
    f.stick.axisDeadZone = 0;
    pointerMove(f.world, {315, 200});
    EXPECT_GT(Joystick::axis("Horizontal"), 0.1f) << "without it the drift steers";
    pointerUp(f.world, {315, 200});
}

TEST(Joystick, RadiusScalesWithTheCanvas) {
    StickFixture f;
    Screen::setSize(960, 540); // half a pixel per unit: centre (150, 150), reach 50 pixels
    f.world.frame();
    pointerDown(f.world, {150, 150});
    pointerMove(f.world, {175, 150});
    expectAxes(f.axes(), {0.5f, 0}, "half reach");
    pointerUp(f.world, {175, 150});
}

TEST(Joystick, DeadZoneReadsZero) {
    StickFixture f;
    f.stick.deadZone = 0.2f;
    f.world.frame();
    pointerDown(f.world, {300, 300});
    pointerMove(f.world, {310, 310});
    expectAxes(f.axes(), {0, 0}, "inside the dead zone");
    pointerMove(f.world, {330, 300});
    expectAxes(f.axes(), {0.3f, 0}, "outside it");
    pointerUp(f.world, {330, 300});
}

TEST(Joystick, ScriptValueHoldsUntilChangedOrTheStickIsPressed) {
    StickFixture f;
    EXPECT_TRUE(Joystick::setAxis("Vertical", 1));
    EXPECT_FALSE(Joystick::setAxis("Sideways", 1));
    for (int i = 0; i < 120; ++i)
        f.world.frame();
    expectAxes(f.axes(), {0, 1}, "held for two seconds");
    Joystick::setAxis("Vertical", -0.5f);
    f.world.frame();
    expectAxes(f.axes(), {0, -0.5f}, "changed");
    pointerDown(f.world, {350, 300});
    expectAxes(f.axes(), {0, 0}, "the finger takes over");
    pointerMove(f.world, {400, 300});
    expectAxes(f.axes(), {0.5f, 0}, "and steers");
    pointerUp(f.world, {400, 300});
    expectAxes(f.axes(), {0, 0}, "released");
}

TEST(Joystick, HidingTheStickWhileHeldReturnsItToZero) {
    StickFixture f;
    f.world.frame();
    pointerDown(f.world, {300, 300});
    pointerMove(f.world, {400, 300});
    expectAxes(f.axes(), {1, 0}, "full right");
    f.stick.object().setActive(false);
    expectAxes(f.axes(), {0, 0}, "hidden");
    pointerMove(f.world, {300, 400});
    expectAxes(f.axes(), {0, 0}, "moves after hiding change nothing");
    pointerUp(f.world, {300, 400});
}

TEST(Joystick, NonInteractableStickStaysStill) {
    StickFixture f;
    f.stick.interactable = false;
    f.world.frame();
    pointerDown(f.world, {300, 300});
    pointerMove(f.world, {400, 300});
    expectAxes(f.axes(), {0, 0}, "not interactable");
    pointerUp(f.world, {400, 300});
}

// Two thumbs: the stick under one finger and a hold button under another, in either order;
// each finger's press is its own, and a finger landing on a control already held is absorbed.
TEST(Joystick, HeldWithAHoldButtonByTwoFingersInEitherOrder) {
    for (bool stickFirst : {true, false}) {
        StickFixture f;
        UiProbe& probe = makeProbe(f.world);
        SceneObject& gas = makeRect(f.world, f.canvas, "Gas", {1700, 200}, {200, 200});
        gas.addComponent<Image>();
        PointerEvents& hold = gas.addComponent<PointerEvents>();
        hold.onPress.add(probe, "HoldDown");
        hold.onRelease.add(probe, "HoldUp");
        f.world.frame();
        InputService& in = Input::service();
        const int stickFinger = stickFirst ? 3 : 4, gasFinger = stickFirst ? 4 : 3;
        auto touch = [&](int finger, PointerPhase phase, Vec2 p) {
            in.injectTouch(finger, phase, p.x, p.y);
            f.world.frame();
        };
        const char* order = stickFirst ? "stick first" : "button first";
        if (stickFirst) touch(stickFinger, PointerPhase::Down, {300, 300});
        touch(gasFinger, PointerPhase::Down, {1700, 200});
        if (!stickFirst) touch(stickFinger, PointerPhase::Down, {300, 300});
        touch(stickFinger, PointerPhase::Move, {350, 300});
        expectAxes(f.axes(), {0.5f, 0}, order);
        EXPECT_TRUE(VirtualInput::buttonHeld("Throttle")) << order;

        touch(7, PointerPhase::Down, {300, 300}); // a third finger on the held stick
        touch(7, PointerPhase::Move, {300, 400});
        expectAxes(f.axes(), {0.5f, 0}, order);
        touch(7, PointerPhase::Up, {300, 400});

        touch(gasFinger, PointerPhase::Up, {1700, 200});
        EXPECT_FALSE(VirtualInput::buttonHeld("Throttle")) << order;
        touch(stickFinger, PointerPhase::Move, {300, 200});
        expectAxes(f.axes(), {0, -1}, order);
        touch(stickFinger, PointerPhase::Up, {300, 200});
        expectAxes(f.axes(), {0, 0}, order);
        EXPECT_EQ(ui().pressedObject(), nullptr) << order;
    }
}

TEST(Joystick, FocusLostLetsGoOfEveryFinger) {
    StickFixture f;
    UiProbe& probe = makeProbe(f.world);
    SceneObject& gas = makeRect(f.world, f.canvas, "Gas", {1700, 200}, {200, 200});
    PointerEvents& hold = gas.addComponent<PointerEvents>();
    hold.onPress.add(probe, "HoldDown");
    hold.onRelease.add(probe, "HoldUp");
    f.world.frame();
    InputService& in = Input::service();
    in.injectTouch(0, PointerPhase::Down, 1700, 200);
    in.injectTouch(1, PointerPhase::Down, 300, 300);
    in.injectTouch(1, PointerPhase::Move, 300, 400);
    for (int i = 0; i < 3; ++i)
        f.world.frame();
    EXPECT_TRUE(VirtualInput::buttonHeld("Throttle"));
    expectAxes(f.axes(), {0, 1}, "both held");
    in.injectReleaseAll();
    f.world.frame();
    EXPECT_FALSE(VirtualInput::buttonHeld("Throttle"));
    expectAxes(f.axes(), {0, 0}, "let go");
}

} // namespace
} // namespace bf::test

/*
 * Presses, moves and releases points on the screen and checks which element receives them, or
 * whether the press goes to the world behind the UI. Buttons are bound to a probe that records
 * each call as text, and take() hands over the record and empties it, so a check sees just what
 * happened since the last one. The ui() service is asked about the same press through hitTest(),
 * topmostAt(), pressOnUi() and pressWentToWorld(). Several tests change or remove objects between
 * press and release, since a press is state that outlives a single frame.
 */
#include <memory>

#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace bf::test {
namespace {

// Where a press at a point ends up: the button clicked ("" for none), and whether the
// press went to the world.
struct Outcome {
    const char* where;
    Vec2 point;
    std::vector<std::string> clicks;
    bool toWorld;
};

// Runs the cases in order on one world. The three queries are made while the pointer is still
// down, because they describe the current press; a press belongs either to the UI or to the world,
// so one flag settles all three. The release at the same point completes the click, and take()
// empties the record so that one case cannot leak into the next.
void expectOutcomes(World& world, UiProbe& probe, const std::vector<Outcome>& cases) {
    for (const Outcome& c : cases) {
        pointerDown(world, c.point);
        EXPECT_EQ(ui().pressWentToWorld(), c.toWorld) << c.where;
        EXPECT_EQ(ui().pointerOverUi(), !c.toWorld) << c.where;
        EXPECT_EQ(ui().pressOnUi(), !c.toWorld) << c.where;
        pointerUp(world, c.point);
        EXPECT_EQ(probe.take(), c.clicks) << c.where;
    }
}

TEST(PointerRouting, TopmostElementOfOverlappingPanelsTakesThePress) {
    World world;
    UiProbe& probe = makeProbe(world);
    SceneObject& canvas = makeCanvas(world);
    // Back covers 300..700 both ways and the panel 600..800 by 300..700, so they overlap in a
    // strip. Front sits at (100, 200) inside the panel, which is (700, 500) on the screen. At
    // (650, 350) the panel has no button of its own, yet it must stop the press from reaching
    // Back.
    makeButton(world, canvas, "Back", {500, 500}, {400, 400}, probe);
    SceneObject& panel = makePanel(world, canvas, "Panel", {700, 500}, {200, 400});
    makeButton(world, panel, "Front", {100, 200}, {100, 100}, probe);
    world.frame();
    expectOutcomes(world, probe,
                   {
                       {"back button alone", {400, 500}, {"Named:Back"}, false},
                       {"panel over the back button", {650, 350}, {}, false},
                       {"front button on the panel", {700, 500}, {"Named:Front"}, false},
                       {"panel beyond the back button", {780, 650}, {}, false},
                       {"nothing", {1500, 900}, {}, true},
                   });
}

TEST(PointerRouting, LaterSiblingsAndHigherSortOrdersLieOnTop) {
    World world;
    UiProbe& probe = makeProbe(world);
    SceneObject& low = makeCanvas(world, "Low");
    SceneObject& high = makeCanvas(world, "High");
    // The sort order has to win over creation order, as OnHigh and OnLow share one rectangle and
    // OnLow is made later.
    high.getComponent<Canvas>()->sortOrder = 5;
    makeButton(world, high, "OnHigh", {300, 300}, {200, 200}, probe);
    // Created last but sorted below.
    makeButton(world, low, "OnLow", {300, 300}, {200, 200}, probe);
    // LowLater covers x 900..1100 and LowLast 950..1050, so 1000 hits both and 1080 just the
    // earlier one.
    makeButton(world, low, "LowLater", {1000, 300}, {200, 200}, probe);
    makeButton(world, low, "LowLast", {1000, 300}, {100, 100}, probe);
    world.frame();
    expectOutcomes(world, probe,
                   {
                       {"higher sort order", {300, 300}, {"Named:OnHigh"}, false},
                       {"later sibling", {1000, 300}, {"Named:LowLast"}, false},
                       {"earlier sibling where the later one is absent",
                        {1080, 300},
                        {"Named:LowLater"},
                        false},
                   });
    // Re-enabling a canvas with the same sort order puts it on top of its equals.
    high.getComponent<Canvas>()->sortOrder = 0;
    low.setActive(false);
    low.setActive(true);
    expectOutcomes(world, probe,
                   {{"re-enabled canvas on top", {300, 300}, {"Named:OnLow"}, false}});
}

TEST(PointerRouting, NonInteractableButtonsBlockButDoNotClick) {
    World world;
    UiProbe& probe = makeProbe(world);
    SceneObject& canvas = makeCanvas(world);
    makeButton(world, canvas, "Below", {500, 500}, {300, 300}, probe);
    Button& greyed = makeButton(world, canvas, "Greyed", {500, 500}, {100, 100}, probe);
    greyed.interactable = false;
    world.frame();
    expectOutcomes(world, probe,
                   {
                       {"greyed button on top", {500, 500}, {}, false},
                       {"button below, beside it", {400, 400}, {"Named:Below"}, false},
                   });
    // hitTest() names the element that would take the press, and a greyed button takes none;
    // topmostAt() names what lies on top regardless. Null here does not mean empty space, since
    // the press still counts as on the UI.
    EXPECT_EQ(ui().hitTest({500, 500}), nullptr);
    EXPECT_EQ(ui().topmostAt({500, 500}), &greyed.object());
    greyed.interactable = true;
    expectOutcomes(world, probe, {{"made interactable", {500, 500}, {"Named:Greyed"}, false}});
}

TEST(PointerRouting, InactiveElementsAndDisabledComponentsAreNotHit) {
    World world;
    UiProbe& probe = makeProbe(world);
    SceneObject& canvas = makeCanvas(world);
    makeButton(world, canvas, "Below", {500, 500}, {300, 300}, probe);
    Button& top = makeButton(world, canvas, "Top", {500, 500}, {100, 100}, probe);
    world.frame();
    top.object().setActive(false);
    expectOutcomes(world, probe, {{"inactive top", {500, 500}, {"Named:Below"}, false}});
    top.object().setActive(true);
    top.setEnabled(false);
    // The button's object also carries an Image that can stop a press by itself, so both
    // components must be off before the press reaches Below.
    top.object().getComponent<Image>()->setEnabled(false);
    expectOutcomes(world, probe, {{"disabled top", {500, 500}, {"Named:Below"}, false}});
    top.object().getComponent<Image>()->setEnabled(true);
    expectOutcomes(world, probe, {{"image alone blocks", {500, 500}, {}, false}});
    // The Button is still disabled here, so this switch alone decides whether the image blocks.
    top.object().getComponent<Image>()->raycastTarget = false;
    expectOutcomes(world, probe, {{"image not a target", {500, 500}, {"Named:Below"}, false}});
    // Below goes with its canvas, so nothing is left under the pointer and the press falls to the
    // world.
    canvas.setActive(false);
    expectOutcomes(world, probe, {{"inactive canvas", {500, 500}, {}, true}});
    canvas.setActive(true);
    canvas.getComponent<Canvas>()->setEnabled(false);
    expectOutcomes(world, probe, {{"disabled canvas", {500, 500}, {}, true}});
}

TEST(PointerRouting, FadingGroupGatesItsSubtree) {
    World world;
    UiProbe& probe = makeProbe(world);
    SceneObject& canvas = makeCanvas(world);
    makeButton(world, canvas, "Below", {500, 500}, {300, 300}, probe);
    SceneObject& dialog = makePanel(world, canvas, "Dialog", {500, 500}, {200, 200});
    FadeGroup& group = dialog.addComponent<FadeGroup>();
    makeButton(world, dialog, "Ok", {100, 100}, {50, 50}, probe);
    world.frame();
    // The first point is on Ok, the second on the dialog's bare background; Below (350..650) lies
    // under both. An empty list therefore means the dialog swallowed the press, and "Named:Below"
    // that it let it through.
    const Vec2 ok{500, 500}, dialogOnly{420, 420};
    // Alpha gates presses just at zero: 0.5 behaves like 1. A group that is not interactable still
    // blocks, so its buttons go dead without exposing Below, while one that does not block lets
    // presses pass. In the last row the component is disabled, so its zero alpha and false flags
    // must have no effect.
    struct Case {
        const char* name;
        float alpha;
        bool blocks, interactable, enabled;
        std::vector<std::string> atOk, atDialog;
    } cases[] = {
        {"plain", 1, true, true, true, {"Named:Ok"}, {}},
        {"half faded", 0.5f, true, true, true, {"Named:Ok"}, {}},
        {"fully faded", 0, true, true, true, {"Named:Below"}, {"Named:Below"}},
        {"not blocking", 1, false, true, true, {"Named:Below"}, {"Named:Below"}},
        {"not interactable", 1, true, false, true, {}, {}},
        {"group disabled", 0, false, false, false, {"Named:Ok"}, {}},
    };
    for (const Case& c : cases) {
        group.alpha = c.alpha;
        group.blocksPointer = c.blocks;
        group.interactable = c.interactable;
        group.setEnabled(c.enabled);
        clickAt(world, ok);
        EXPECT_EQ(probe.take(), c.atOk) << c.name;
        clickAt(world, dialogOnly);
        EXPECT_EQ(probe.take(), c.atDialog) << c.name;
    }
}

TEST(PointerRouting, TransparentParentGroupHidesChildGroups) {
    World world;
    UiProbe& probe = makeProbe(world);
    SceneObject& canvas = makeCanvas(world);
    SceneObject& outer = world.createObject("Outer", &canvas);
    // Group alphas multiply down the tree: 0 × 1 = 0 hides the button although its own group is
    // opaque, and later 0.5 × 0.5 = 0.25.
    outer.addComponent<FadeGroup>().alpha = 0;
    SceneObject& inner = world.createObject("Inner", &outer);
    inner.addComponent<FadeGroup>().alpha = 1;
    Button& b = makeButton(world, inner, "Deep", {500, 500}, {100, 100}, probe);
    world.frame();
    pointerDown(world, {500, 500});
    EXPECT_TRUE(ui().pressWentToWorld());
    pointerUp(world, {500, 500});
    EXPECT_TRUE(probe.take().empty());
    EXPECT_EQ(ui().effectiveAlpha(b.object()), 0);
    outer.getComponent<FadeGroup>()->alpha = 0.5f;
    inner.getComponent<FadeGroup>()->alpha = 0.5f;
    EXPECT_FLOAT_EQ(ui().effectiveAlpha(b.object()), 0.25f);
}

TEST(PointerRouting, ClickNeedsTheReleaseOverTheSameElement) {
    World world;
    UiProbe& probe = makeProbe(world);
    SceneObject& canvas = makeCanvas(world);
    Button& a = makeButton(world, canvas, "A", {300, 300}, {200, 200}, probe);
    makeButton(world, canvas, "B", {800, 300}, {200, 200}, probe);
    world.frame();

    pointerDown(world, {300, 300});
    EXPECT_EQ(ui().pressedObject(), &a.object());
    // The press stays with A while the pointer moves, and B, which never saw a press, must not
    // click on the release either.
    pointerMove(world, {800, 300});
    pointerUp(world, {800, 300});
    EXPECT_TRUE(probe.take().empty()) << "pressed A, released on B";

    pointerDown(world, {300, 300});
    // Leaving the button does not cancel the press; just the place of the release counts.
    pointerMove(world, {1500, 900});
    pointerMove(world, {320, 280});
    pointerUp(world, {320, 280});
    EXPECT_EQ(probe.take(), std::vector<std::string>{"Named:A"}) << "left and came back";

    pointerDown(world, {1500, 900});
    pointerUp(world, {300, 300});
    EXPECT_TRUE(probe.take().empty()) << "pressed outside, released on A";

    pointerDown(world, {300, 300});
    // Whether the button is interactable is looked at again on release, so a press that began
    // validly can still end without a click.
    a.interactable = false;
    pointerUp(world, {300, 300});
    EXPECT_TRUE(probe.take().empty()) << "made non-interactable while held";
    a.interactable = true;

    pointerDown(world, {300, 300});
    EXPECT_TRUE(probe.take().empty()) << "nothing fires on the press";
    // Holding for extra frames must neither fire the click early nor lose it.
    world.frame();
    world.frame();
    pointerUp(world, {300, 300});
    EXPECT_EQ(probe.take(), std::vector<std::string>{"Named:A"});
    EXPECT_EQ(ui().pressedObject(), nullptr);
}

TEST(PointerRouting, ClickInjectedBetweenFramesStillTakesTwoFrames) {
    World world;
    UiProbe& probe = makeProbe(world);
    SceneObject& canvas = makeCanvas(world);
    makeButton(world, canvas, "A", {300, 300}, {200, 200}, probe);
    world.frame();
    // Both events are queued before a frame runs. The first frame handles just the Down and the
    // second the Up, so a quick tap is still seen as held for a frame, and the click arrives with
    // the second.
    Input::service().injectPointer(PointerPhase::Down, 300, 300);
    Input::service().injectPointer(PointerPhase::Up, 300, 300);
    world.frame();
    EXPECT_TRUE(probe.take().empty());
    world.frame();
    EXPECT_EQ(probe.take(), std::vector<std::string>{"Named:A"});
}

TEST(PointerRouting, LabelsLeaveThePressToTheirButton) {
    World world;
    UiProbe& probe = makeProbe(world);
    SceneObject& canvas = makeCanvas(world);
    Button& play = makeButton(world, canvas, "Play", {500, 500}, {200, 100}, probe);
    SceneObject& label = world.createObject("Label", &play.object());
    // The label is made a target on purpose, so it is the topmost thing under the pointer. The
    // press must then climb to the button above it in the tree: topmostAt() gives the label and
    // hitTest() the button.
    label.addComponent<Text>().raycastTarget = true;
    world.frame();
    EXPECT_EQ(ui().topmostAt({500, 500}), &label);
    EXPECT_EQ(ui().hitTest({500, 500}), &play.object());
    clickAt(world, {500, 500});
    EXPECT_EQ(probe.take(), std::vector<std::string>{"Named:Play"});
}

// The test itself hides and destroys the objects between press and release. In both cases the
// release lands where the button was and must not click.
TEST(PointerRouting, BindingsMayHideOrDestroyWhatWasClicked) {
    World world;
    UiProbe& probe = makeProbe(world);
    SceneObject& canvas = makeCanvas(world);
    Button& hide = makeButton(world, canvas, "Hide", {300, 300}, {200, 200}, probe);
    // The press is held while its canvas is hidden, then while its button is destroyed.
    world.frame();
    pointerDown(world, {300, 300});
    canvas.setActive(false);
    pointerUp(world, {300, 300});
    EXPECT_TRUE(probe.take().empty());
    canvas.setActive(true);
    pointerDown(world, {300, 300});
    world.destroy(hide.object());
    // The frame runs with the pointer still down after the button was destroyed. The service must
    // have let go of it by the release, or pressedObject() would refer to an object that is gone.
    world.frame();
    pointerUp(world, {300, 300});
    EXPECT_TRUE(probe.take().empty());
    EXPECT_EQ(ui().pressedObject(), nullptr);
}

TEST(PointerRouting, HoldButtonsPressAndReleaseWhereverThePointerEnds) {
    World world;
    UiProbe& probe = makeProbe(world);
    SceneObject& canvas = makeCanvas(world);
    SceneObject& gas = makeRect(world, canvas, "Gas", {1700, 200}, {200, 200});
    gas.addComponent<Image>();
    PointerEvents& hold = gas.addComponent<PointerEvents>();
    // The two probe methods drive the virtual "Throttle" button, so the state of that button shows
    // whether each binding ran.
    hold.onPress.add(probe, "HoldDown");
    hold.onRelease.add(probe, "HoldUp");
    world.frame();

    pointerDown(world, {1700, 200});
    EXPECT_TRUE(VirtualInput::buttonHeld("Throttle"));
    EXPECT_TRUE(VirtualInput::buttonPressed("Throttle"));
    // Unlike a click, a hold ignores where the pointer goes: it lasts while dragged off the
    // element, and the release reaches the element from (100, 100).
    pointerMove(world, {100, 100});
    EXPECT_TRUE(VirtualInput::buttonHeld("Throttle"));
    pointerUp(world, {100, 100});
    EXPECT_FALSE(VirtualInput::buttonHeld("Throttle"));
    EXPECT_TRUE(VirtualInput::buttonReleased("Throttle"));

    pointerDown(world, {1700, 200});
    EXPECT_TRUE(VirtualInput::buttonHeld("Throttle"));
    gas.setActive(false); // the HUD hides while the finger is down
    // Hiding the element releases the hold at once, with no frame in between; otherwise the
    // throttle would stay stuck. The real release that follows must change nothing.
    EXPECT_FALSE(VirtualInput::buttonHeld("Throttle"));
    pointerUp(world, {1700, 200});
    EXPECT_FALSE(VirtualInput::buttonHeld("Throttle"));
}

TEST(PointerRouting, WorldEndingDuringAHoldReleasesSafely) {
    // Held by pointer so that the test can end the world in the middle of a hold. The release
    // binding targets the probe, which is torn down with the same world; the test passes if the
    // teardown completes.
    auto world = std::make_unique<World>();
    UiProbe& probe = makeProbe(*world);
    SceneObject& gas = makeRect(*world, makeCanvas(*world), "Gas", {300, 300}, {100, 100});
    PointerEvents& hold = gas.addComponent<PointerEvents>();
    hold.onPress.add(probe, "HoldDown");
    hold.onRelease.add(probe, "HoldUp");
    world->frame();
    pointerDown(*world, {300, 300});
    EXPECT_TRUE(VirtualInput::buttonHeld("Throttle"));
    world.reset(); // every object goes while the finger is down
}

TEST(PointerRouting, ServiceMadeByABindingDoesNotRouteThePressTwice) {
    World world;
    UiProbe& probe = makeProbe(world);
    SceneObject& obj = makeRect(world, makeCanvas(world), "Hold", {300, 300}, {100, 100});
    obj.addComponent<PointerEvents>().onPress.add(probe, "MakeService");
    world.frame();
    // The key goes down in the same frame as the pointer. One "MakeService" entry shows that the
    // press was delivered once, and the key check that the frame's key press is still visible
    // after the binding ran.
    Input::service().injectKeyDown(Key::Space);
    pointerDown(world, {300, 300});
    EXPECT_EQ(probe.take(), std::vector<std::string>{"MakeService"});
    EXPECT_TRUE(Input::keyPressed(Key::Space));
    pointerUp(world, {300, 300});
}

TEST(PointerRouting, PressOverNothingGoesToTheWorldInItsFrameOnly) {
    World world;
    UiProbe& probe = makeProbe(world);
    makeButton(world, makeCanvas(world), "A", {300, 300}, {200, 200}, probe);
    world.frame();
    pointerDown(world, {1000, 800});
    EXPECT_TRUE(Input::pointerPressed());
    EXPECT_TRUE(ui().pressWentToWorld());
    EXPECT_FALSE(ui().pressOnUi());
    world.frame();
    // The pointer is still down, but the answer holds just for the frame of the press, so a held
    // pointer does not act on the world again and again.
    EXPECT_FALSE(ui().pressWentToWorld());
    pointerUp(world, {1000, 800});
    pointerDown(world, {300, 300});
    EXPECT_TRUE(Input::pointerPressed());
    EXPECT_FALSE(ui().pressWentToWorld());
    EXPECT_TRUE(ui().pressOnUi());
    pointerMove(world, {1000, 800}); // dragging off the button keeps the press on the UI
    EXPECT_TRUE(ui().pressOnUi());
    // The two queries part here: pointerOverUi() follows the pointer's present place, pressOnUi()
    // where the press began. The latter lasts through the release frame and clears on the next.
    EXPECT_FALSE(ui().pointerOverUi());
    pointerUp(world, {1000, 800});
    EXPECT_TRUE(ui().pressOnUi()) << "still in the release frame";
    world.frame();
    EXPECT_FALSE(ui().pressOnUi());
}

TEST(PointerRouting, WorldQueryWorksWithoutAnyCanvas) {
    World world;
    // The press is taken by a frame that runs before the first ui() call, and the service must
    // still answer for it.
    Input::service().injectPointer(PointerPhase::Down, 10, 10);
    world.frame();
    EXPECT_TRUE(ui().pressWentToWorld()); // the service is made only now
    world.frame();
    EXPECT_FALSE(ui().pressWentToWorld());
}

TEST(PointerRouting, TogglesFlipOnClickAndPassTheirState) {
    World world;
    UiProbe& probe = makeProbe(world);
    SceneObject& obj = makeRect(world, makeCanvas(world), "Sound", {300, 300}, {100, 100});
    Toggle& t = obj.addComponent<Toggle>();
    t.onValueChanged.add(probe, "Flag");
    // A binding with a fixed argument receives that text instead of the new state. Both bindings
    // run in the order they were added.
    t.onValueChanged.add(probe, "Named", Arg::ofText("fixed"));
    world.frame();
    clickAt(world, {300, 300});
    // The toggle starts on, so the first click turns it off.
    EXPECT_FALSE(t.isOn);
    EXPECT_EQ(probe.take(), (std::vector<std::string>{"Flag:false", "Named:fixed"}));
    t.setIsOn(true);
    EXPECT_EQ(probe.take(), (std::vector<std::string>{"Flag:true", "Named:fixed"}));
    // Setting the value it already has notifies nobody, and the next call changes it silently.
    // That leaves it off, so a click that got through below would show as on.
    t.setIsOn(true);
    t.setIsOnWithoutNotify(false);
    EXPECT_TRUE(probe.take().empty());
    t.interactable = false;
    clickAt(world, {300, 300});
    EXPECT_FALSE(t.isOn);
}

TEST(PointerRouting, FindPressPointSaysWhyAnElementCannotBePressed) {
    World world;
    UiProbe& probe = makeProbe(world);
    SceneObject& canvas = makeCanvas(world);
    Button& half = makeButton(world, canvas, "Half", {300, 300}, {200, 200}, probe);
    Button& hidden = makeButton(world, canvas, "Hidden", {1000, 300}, {100, 100}, probe);
    Button& greyed = makeButton(world, canvas, "Greyed", {1500, 300}, {100, 100}, probe);
    Button& off = makeButton(world, canvas, "Off", {1500, 800}, {100, 100}, probe);
    Button& offscreen = makeButton(world, canvas, "Offscreen", {3000, 300}, {100, 100}, probe);
    makePanel(world, canvas, "Cover", {1000, 300}, {300, 300});
    // Half covers x 200..400 and this panel 200..300, so the button's centre lies on the panel's
    // edge and a usable point must be right of 300.
    makePanel(world, canvas, "LeftHalf", {250, 300}, {100, 200}); // covers the left half
    greyed.interactable = false;
    off.object().setActive(false);
    world.frame();

    PressPoint p = ui().findPressPoint(half.object());
    ASSERT_TRUE(p.ok) << p.problem;
    EXPECT_GT(p.point.x, 300);
    // The point has to pass the same hit test that real presses use, and the click below confirms
    // it.
    EXPECT_EQ(ui().hitTest(p.point), &half.object());
    clickAt(world, p.point);
    EXPECT_EQ(probe.take(), std::vector<std::string>{"Named:Half"});

    // Each target fails for a different reason. Hidden (950..1050) lies wholly inside Cover
    // (850..1150), and Offscreen starts at x = 2950 on a 1920 wide screen. The problem texts lack
    // a subject, so callers can put the element's name or path in front.
    struct Case {
        SceneObject* target;
        const char* problem;
    } cases[] = {
        {&hidden.object(), "is covered by /Canvas/Cover"},
        {&greyed.object(), "is not interactable"},
        {&off.object(), "is inactive"},
        {&offscreen.object(), "has no area on the screen"},
        {&probe.object(), "is not on a canvas"},
        {&canvas, "has no control to press"},
    };
    for (const Case& c : cases) {
        PressPoint q = ui().findPressPoint(*c.target);
        EXPECT_FALSE(q.ok) << c.target->name();
        EXPECT_EQ(q.problem, c.problem) << c.target->name();
    }
}

} // namespace
} // namespace bf::test

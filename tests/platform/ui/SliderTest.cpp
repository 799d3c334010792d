/*
 * Changes a slider through setValue, setRange and the pointer, and checks both the stored value
 * and the calls its bindings make. The fixture binds the slider to a probe, which writes down
 * every call it gets; take() returns those calls and empties the record. A take() in the middle of
 * a test therefore separates what the setup caused from what the next step causes.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace bf::test {
namespace {

// The order of the members matters: the canvas and probe are made in the world, and the lambda for
// the slider uses all three, so they have to be initialised before it.
struct SliderFixture {
    World world;
    UiProbe& probe = makeProbe(world);
    SceneObject& canvas = makeCanvas(world);
    Slider& slider = [this]() -> Slider& {
        SceneObject& obj = makeRect(world, canvas, "Volume", {960, 540}, {1000, 40});
        Slider& s = obj.addComponent<Slider>();
        s.onValueChanged.add(probe, "Value");
        return s;
    }();
};

TEST(Slider, ValueIsKeptInRangeAndRoundedWhenAsked) {
    // A value is brought into the range and, when asked, rounded to a whole number inside it. In
    // 0.2..0.8 there is no whole number, so 0.6 stays as it is instead of becoming 1. Bounds given
    // the wrong way round, as in 1..0, still act as the range 0..1, so 2 becomes 1.
    struct Case {
        float min, max;
        bool whole;
        float in, out;
    } cases[] = {
        {0, 1, false, 0.25f, 0.25f},
        {0, 1, false, -3, 0},
        {0, 1, false, 7, 1},
        {-80, 20, false, -20, -20},
        {-80, 20, false, -95, -80},
        {0, 10, true, 3.4f, 3},
        {0, 10, true, 3.5f, 4},
        {0, 10, true, 12.7f, 10},
        {0.5f, 2.5f, true, 0.6f, 1},
        {0.5f, 2.5f, true, 2.49f, 2},
        {0.2f, 0.8f, true, 0.6f, 0.6f},
        {5, 5, false, 9, 5},
        {1, 0, false, 0.5f, 0.5f},
        {1, 0, false, 2, 1},
    };
    for (const Case& c : cases) {
        SliderFixture f;
        f.slider.min = c.min;
        f.slider.max = c.max;
        f.slider.wholeNumbers = c.whole;
        f.slider.setValue(c.in);
        EXPECT_FLOAT_EQ(f.slider.value, c.out) << c.min << ".." << c.max << " " << c.in;
    }
}

TEST(Slider, EveryChangeRunsTheBindingWithTheValue) {
    SliderFixture f;
    f.slider.min = -80;
    f.slider.max = 20;
    f.slider.setValue(-20);
    f.slider.setValue(-20); // unchanged: no call
    f.slider.setValue(100); // kept at 20
    f.slider.setValue(25);  // still 20: no call
    EXPECT_EQ(f.probe.take(), (std::vector<std::string>{"Value:-20", "Value:20"}));
    // Setting without notifying still obeys the range, so -500 ends at -80, but the bindings don't
    // run.
    f.slider.setValueWithoutNotify(-50);
    EXPECT_FLOAT_EQ(f.slider.value, -50);
    f.slider.setValueWithoutNotify(-500);
    EXPECT_FLOAT_EQ(f.slider.value, -80);
    EXPECT_TRUE(f.probe.take().empty());
}

TEST(Slider, BindingWithItsOwnArgumentKeepsIt) {
    SliderFixture f;
    // An argument stored with the binding takes the place of the slider's value, so this one
    // receives "music" and not 3. The calls arrive in the order the bindings were added, with the
    // fixture's "Value" first.
    f.slider.onValueChanged.add(f.probe, "Named", Arg::ofText("music"));
    f.slider.onValueChanged.add(f.probe, "Count"); // the value converts to the int argument
    f.slider.max = 10;
    f.slider.setValue(3);
    EXPECT_EQ(f.probe.take(), (std::vector<std::string>{"Value:3", "Named:music", "Count:3"}));
}

TEST(Slider, RangeChangeKeepsTheValueInside) {
    SliderFixture f;
    f.slider.setValue(0.75f);
    f.probe.take();
    // Narrowing the range moves 0.75 to 0.5 and notifies, since the value changed. Widening it to
    // 0..100 leaves 0.5 alone and sends nothing, though its normalized place drops to 0.5 / 100 =
    // 0.005.
    f.slider.setRange(0, 0.5f);
    EXPECT_FLOAT_EQ(f.slider.value, 0.5f);
    EXPECT_EQ(f.probe.take(), std::vector<std::string>{"Value:0.5"});
    f.slider.setRange(0, 100);
    EXPECT_TRUE(f.probe.take().empty());
    EXPECT_FLOAT_EQ(f.slider.normalizedValue(), 0.005f);
}

TEST(Slider, NotANumberIsRefused) {
    SliderFixture f;
    CaptureSink sink;
    f.world.log().addSink(&sink);
    f.slider.setValue(0.5f);
    f.probe.take();
    f.slider.setValue(std::nanf(""));
    // Infinity is refused like NaN and isn't brought to the upper bound, so the value stays 0.5.
    f.slider.setValue(INFINITY);
    EXPECT_FLOAT_EQ(f.slider.value, 0.5f);
    EXPECT_TRUE(f.probe.take().empty());
    EXPECT_TRUE(sink.hasEngineProblems());
}

TEST(Slider, SceneValueOutsideTheRangeIsBroughtInSilently) {
    World world;
    UiProbe& probe = makeProbe(world);
    SceneObject& obj = world.createObject("S");
    // The object stays inactive while its fields are filled in, so activation finds 7.6 and the
    // binding already in place.
    obj.setActive(false);
    Slider& s = obj.addComponent<Slider>();
    s.min = 0;
    s.max = 5;
    s.wholeNumbers = true;
    s.value = 7.6f;
    s.onValueChanged.add(probe, "Value");
    obj.setActive(true); // created now, as after a scene load
    EXPECT_FLOAT_EQ(s.value, 5);
    EXPECT_TRUE(probe.take().empty());
}

TEST(Slider, PressAndDragSetTheValueAlongItsRectangle) {
    SliderFixture f;
    f.slider.min = 0;
    f.slider.max = 10;
    f.slider.wholeNumbers = true;
    f.world.frame();
    // The slider spans x 460..1460.
    pointerDown(f.world, {460 + 250, 540});
    EXPECT_FLOAT_EQ(f.slider.value, 3);     // 2.5 rounds up
    // 720 of the 1000 units give 7.2, which rounds to 7.
    pointerMove(f.world, {460 + 720, 900}); // off the slider vertically: still dragging
    EXPECT_FLOAT_EQ(f.slider.value, 7);
    pointerMove(f.world, {3000, 540});
    EXPECT_FLOAT_EQ(f.slider.value, 10);
    pointerUp(f.world, {3000, 540});
    pointerMove(f.world, {460, 540}); // released: no more changes
    EXPECT_FLOAT_EQ(f.slider.value, 10);
    EXPECT_EQ(f.probe.take(), (std::vector<std::string>{"Value:3", "Value:7", "Value:10"}));
}

TEST(Slider, NonInteractableSliderIgnoresThePointerButNotCode) {
    SliderFixture f;
    f.slider.interactable = false;
    f.world.frame();
    // This point lies at 0.94 of the width, so a slider that took the click would move far from 0.
    clickAt(f.world, {1400, 540});
    EXPECT_FLOAT_EQ(f.slider.value, 0);
    f.slider.setValue(0.3f);
    EXPECT_FLOAT_EQ(f.slider.value, 0.3f);
}

} // namespace
} // namespace bf::test

/*
 * Loads a canvas from a scene file and checks that its fields, bindings and layout work as they do
 * for objects built in code. Elements are looked up by path and mostly pressed at points that
 * findPressPoint() supplies, so a covered or inactive element fails with its reason. The bindings
 * in the file lead to a probe found in the loaded scene.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/scene/SceneManager.h"

namespace bf::test {
namespace {

// The literals are joined at compile time, so BF_SOURCE_DIR must expand to a string literal.
constexpr const char* kHud = BF_SOURCE_DIR "/tests/platform/ui/fixtures/hud.scene.json";

SceneObject& at(World& world, const char* path) {
    SceneObject* obj = world.findByPath(path);
    EXPECT_NE(obj, nullptr) << path;
    return *obj;
}

// A failed assertion leaves just this helper; the calling test goes on, and its next check of the
// probe fails too.
void clickObject(World& world, const char* path) {
    PressPoint p = ui().findPressPoint(at(world, path));
    ASSERT_TRUE(p.ok) << path << " " << p.problem;
    clickAt(world, p.point);
}

TEST(UiSceneFile, ElementsLoadWithTheirFieldsAndBindings) {
    World world;
    ASSERT_TRUE(world.scenes().loadFileNow(kHud)) << world.scenes().lastError();
    world.frame();
    UiProbe& probe = *world.findComponent<UiProbe>();

    Slider& music = *at(world, "/Canvas/Music").getComponent<Slider>();
    EXPECT_FLOAT_EQ(music.value, 20) << "the file's 50 is kept in range at load";
    EXPECT_EQ(at(world, "/Canvas/Play/Label").getComponent<Text>()->align, TextAlign::Center);
    ScreenRect music1080 = *ui().screenRect(at(world, "/Canvas/Music"));
    EXPECT_EQ(music1080, (ScreenRect{{100, 940}, {500, 980}}));

    clickObject(world, "/Canvas/Play");
    EXPECT_EQ(probe.take(), std::vector<std::string>{"Named:Play"});
    clickObject(world, "/Canvas/Sound");
    EXPECT_EQ(probe.take(), std::vector<std::string>{"Flag:false"});

    // The slider spans x 100..500, so a press on its left edge gives the lowest value, -80,
    // already on the press and not on the release.
    pointerDown(world, {100, 960});
    EXPECT_EQ(probe.take(), std::vector<std::string>{"Value:-80"});
    pointerUp(world, {100, 960});

    PressPoint gas = ui().findPressPoint(at(world, "/Canvas/Gas"));
    ASSERT_TRUE(gas.ok) << gas.problem;
    pointerDown(world, gas.point);
    EXPECT_TRUE(VirtualInput::buttonHeld("Throttle"));
    pointerUp(world, gas.point);
    EXPECT_FALSE(VirtualInput::buttonHeld("Throttle"));

    pointerDown(world, {250, 250});
    // The axis is measured from the press point: 60 pixels to the right reads as half deflection.
    pointerMove(world, {250 + 60, 250});
    EXPECT_FLOAT_EQ(Input::joystickAxis("Horizontal"), 0.5f);
    pointerUp(world, {250 + 60, 250});
}

TEST(UiSceneFile, OpaqueFadeCoversEverythingAndTheRectsFollowTheScreen) {
    World world;
    ASSERT_TRUE(world.scenes().loadFileNow(kHud)) << world.scenes().lastError();
    world.frame();
    // A fully opaque group blocks what lies beneath it, and the reported problem names the fade
    // and not the button.
    at(world, "/Canvas/Fade").getComponent<FadeGroup>()->alpha = 1;
    PressPoint p = ui().findPressPoint(at(world, "/Canvas/Play"));
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.problem, "is covered by /Canvas/Fade");
    at(world, "/Canvas/Fade").getComponent<FadeGroup>()->alpha = 0;

    Screen::setSize(1280, 720); // two thirds of a pixel per unit
    ScreenRect play = *ui().screenRect(at(world, "/Canvas/Play"));
    // Play's centre is 200 units below the middle of the canvas: 360 - 133.33 = 226.67. Its
    // 300×120 units become 200×80 pixels, hence 540..740 across and 40 either side of the centre.
    const float centreY = 360 - 200.0f * 2 / 3;
    EXPECT_NEAR(play.min.x, 540, 1e-3);
    EXPECT_NEAR(play.max.x, 740, 1e-3);
    EXPECT_NEAR(play.min.y, centreY - 40, 1e-3);
    EXPECT_NEAR(play.max.y, centreY + 40, 1e-3);
}

} // namespace
} // namespace bf::test

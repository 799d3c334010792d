// The desktop window. The test command runs these under a virtual display (Xvfb) with
// Mesa's software renderer; without any display the window cases are skipped.
#include <GLFW/glfw3.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "X11Events.h"
#include "platform/app/CommandLine.h"
#include "platform/app/GameApp.h"
#include "platform/app/ScenarioRunner.h"
#include "platform/app/desktop/DesktopBackend.h"
#include "platform/app/scenario/ScenarioPlayer.h"
#include "platform/app/scenario/ScenarioScript.h"
#include "platform/core/MemoryPreferences.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiService.h"
#include "support/TestDirs.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace bf::test {
namespace {

bool haveDisplay() {
    const char* d = std::getenv("DISPLAY");
    // A DISPLAY that is set but empty counts as no display.
    return d && *d;
}

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave only the helper, and the test would run on.
#define NEED_DISPLAY()                                                                             \
    if (!haveDisplay()) GTEST_SKIP() << "no display; the test command runs this under Xvfb"

// A silent window of that size; null, with the reason reported, when none opens.
std::unique_ptr<DesktopBackend> openWindow(PixelSize size) {
    WindowOptions options;
    options.size = size;
    options.sound = false;
    std::string whyNot;
    auto window = DesktopBackend::open(options, whyNot);
    if (!window) ADD_FAILURE() << whyNot;
    return window;
}

struct Png {
    int width = 0, height = 0;
    // Four bytes a pixel, row after row; stays empty when the file could not be read.
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
};

Png readPng(const std::string& path) {
    Png png;
    int channels = 0;
    // The last argument asks for four channels whatever the file holds, which is why the copy
    // below counts 4 bytes a pixel and ignores channels.
    unsigned char* data = stbi_load(path.c_str(), &png.width, &png.height, &channels, 4);
    EXPECT_TRUE(data) << path;
    // Widening the width first makes the whole product a size_t, so it cannot overflow an int.
    if (data) png.rgba.assign(data, data + std::size_t(png.width) * png.height * 4);
    // Also reached with null after a failed load, which the underlying free accepts.
    stbi_image_free(data);
    return png;
}

CommandLine parse(const std::vector<std::string>& args) {
    std::string error;
    auto cl = parseCommandLine(args, error);
    EXPECT_TRUE(cl) << error;
    return cl.value_or(CommandLine{});
}

TEST(DesktopBackend, KeysTheGameNamesAreMappedAndOthersAreNot) {
    struct Case {
        int glfw;
        Key key;
    };
    // The last two rows must give None: F1 is a real key without a mapping, and GLFW_KEY_UNKNOWN
    // is -1, a value that no table could be indexed with.
    const Case cases[] = {
        {GLFW_KEY_A, Key::A},
        {GLFW_KEY_W, Key::W},
        {GLFW_KEY_Z, Key::Z},
        {GLFW_KEY_0, Key::Digit0},
        {GLFW_KEY_9, Key::Digit9},
        {GLFW_KEY_ESCAPE, Key::Escape},
        {GLFW_KEY_SPACE, Key::Space},
        {GLFW_KEY_LEFT, Key::Left},
        {GLFW_KEY_RIGHT, Key::Right},
        {GLFW_KEY_UP, Key::Up},
        {GLFW_KEY_DOWN, Key::Down},
        {GLFW_KEY_ENTER, Key::Return},
        {GLFW_KEY_LEFT_SHIFT, Key::LeftShift},
        {GLFW_KEY_F1, Key::None},
        {GLFW_KEY_UNKNOWN, Key::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopBackend::keyFromGlfw(c.glfw), c.key) << c.glfw;
}

TEST(DesktopBackend, CursorPositionsBecomeWholeScreenPixelsFromTheBottomLeft) {
    struct Case {
        double x, y;
        PixelSize window, drawable;
        Vec2 screen;
    };
    // The cursor counts down from the top and the screen up from the bottom, so y is flipped after
    // scaling and dropping the fraction. With two pixels a unit, (100, 50) scales to (200, 100)
    // and y becomes 720 - 1 - 100 = 619. Past the edges the result is clamped: 900 would give -181
    // and becomes 0.
    const Case cases[] = {
        {0, 0, {1280, 720}, {1280, 720}, {0, 719}},           // top-left pixel
        {1279.6, 719.9, {1280, 720}, {1280, 720}, {1279, 0}}, // bottom-right pixel
        {640.5, 360, {1280, 720}, {1280, 720}, {640, 359}},
        {100, 50, {640, 360}, {1280, 720}, {200, 619}}, // a screen of two pixels a unit
        {-30, 900, {1280, 720}, {1280, 720}, {0, 0}},   // dragged past the edges
    };
    for (const Case& c : cases) {
        const Vec2 p = DesktopBackend::cursorToScreen(c.x, c.y, c.window, c.drawable);
        EXPECT_EQ(p.x, c.screen.x) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.screen.y) << c.x << "," << c.y;
    }
}

/// The pointer events a window hands out.
struct PointerEvents final : AppEvents {
    struct Event {
        PointerPhase phase;
        Vec2 point;
    };
    // In the order of arrival, which the press test relies on to tell the Down from the Up.
    std::vector<Event> seen;
    void key(Key, bool) override {}
    void pointer(PointerPhase phase, Vec2 point) override { seen.push_back({phase, point}); }
    void touch(int, PointerPhase, Vec2) override {}
    void focusLost() override {}
    void resized(PixelSize) override {}
    void closeRequested() override {}
};

// A frame's events come in one batch: a press and a drag before the next frame still press
// where the button went down, not where the drag had got to (the crane's stick was pressed
// at the drag's end, a quick click beside the button it was meant for).
TEST(DesktopBackend, APressIsWhereTheCursorWasWhenTheButtonWentDown) {
    NEED_DISPLAY();
    auto window = openWindow({320, 200});
    ASSERT_TRUE(window);
    PointerEvents events;
    // Takes in whatever opening the window has queued and throws it away, so that only the events
    // sent below are looked at.
    window->pollEvents(events);
    events.seen.clear();
    if (!sendX11Motion(40, 50)) GTEST_SKIP() << "not an X11 window";
    // Everything from the first motion to the release is queued before the next poll, so the
    // cursor has already travelled to (260, 180) when the press is handed out.
    sendX11Button(true, 40, 50);
    sendX11Motion(200, 150);
    sendX11Motion(260, 180);
    sendX11Button(false, 260, 180);
    window->pollEvents(events);
    std::vector<std::pair<PointerPhase, Vec2>> presses;
    for (const auto& e : events.seen) {
        if (e.phase != PointerPhase::Move) presses.emplace_back(e.phase, e.point);
    }
    // Stops here on any other count, as the lines below index both entries.
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0].first, PointerPhase::Down);
    // In a window 200 high, y = 50 from the top is 199 - 50 = 149 from the bottom; the release at
    // 180 becomes 19 in the same way.
    EXPECT_EQ(presses[0].second, Vec2(40, 149))
        << presses[0].second.x << ", " << presses[0].second.y;
    EXPECT_EQ(presses[1].first, PointerPhase::Up);
    EXPECT_EQ(presses[1].second, Vec2(260, 19))
        << presses[1].second.x << ", " << presses[1].second.y;
}

TEST(DesktopBackend, AWindowShowsTheCameraBackgroundAndReadsItBack) {
    NEED_DISPLAY();
    auto window = openWindow({320, 200});
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowSize(), (PixelSize{320, 200}));
    World world;
    world.service<RenderWorld>().setBackend(window->makeRenderer());
    auto& camera = world.createObject("Main Camera").addComponent<Camera>();
    camera.backgroundColor = {1, 0.5f, 0, 1};
    world.frame();
    FrameImage image;
    std::string error;
    // Read before present(), because OpenGL leaves the back buffer undefined after a swap.
    ASSERT_TRUE(window->readFrame(image, error)) << error;
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 200);
    // Pixel (160, 100): 100 rows of 320 plus 160 is 32160, times 4 bytes a pixel.
    const std::uint8_t* centre = &image.rgba[(100 * 320 + 160) * 4];
    EXPECT_NEAR(centre[0], 255, 2);
    // Half of 255 is 127.5, so rounding either way is within the tolerance.
    EXPECT_NEAR(centre[1], 128, 2);
    EXPECT_NEAR(centre[2], 0, 2);
    window->present();
    // Takes the renderer out of the world while the window it was made from is still open.
    world.service<RenderWorld>().setBackend(nullptr);
}

TEST(DesktopBackend, ScreenshotOfAFrameFromTheCommandLine) {
    NEED_DISPLAY();
    const std::string file = uniqueTempDir() + "shot.png";
    EXPECT_EQ(runGame(parse({"--window", "320x180", "--prefs", "memory", "--scene", "GamePlay",
                             "--frames", "3", "--screenshot", file}),
                      "Splash"),
              0);
    // The picture has the size given to --window, so it was read from that window.
    const Png png = readPng(file);
    EXPECT_EQ(png.width, 320);
    EXPECT_EQ(png.height, 180);
}

TEST(DesktopBackend, ScenarioScreenshotLinesWriteInAWindowAndAreSkippedHeadless) {
    NEED_DISPLAY();
    const std::string dir = uniqueTempDir();
    const std::string script = dir + "shots.scenario";
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before runScenario opens it.
    std::ofstream(script) << "scene GamePlay\nscreenshot " << dir << "menu.png\n";
    // Without a window the screenshot line is passed over and the run still succeeds. The same
    // script then writes the file once --window is added.
    EXPECT_EQ(runScenario(parse({"--scenario", script})), 0);
    EXPECT_FALSE(std::filesystem::exists(dir + "menu.png"));
    EXPECT_EQ(runScenario(parse({"--scenario", script, "--window", "256x144"})), 0);
    const Png png = readPng(dir + "menu.png");
    EXPECT_EQ(png.width, 256);
    EXPECT_EQ(png.height, 144);
}

// The window's size is the screen the HUD lays out on, so the crane's stick lies elsewhere
// than on the 1920x1080 screen scripts are written for. A press that lands off the stick's
// centre there, as a mouse or a thumb does, must not steer the crane sideways.
TEST(DesktopBackend, TheCraneStickSteersOnlyWhereItIsDraggedInAWindow) {
    NEED_DISPLAY();
    auto window = openWindow({1280, 720});
    ASSERT_TRUE(window);
    World world;
    world.setPrefs(std::make_unique<MemoryPreferences>());
    // Set before the script loads the scene, so that the HUD is laid out for 1280x720 from its
    // first frame.
    Screen::setSize(window->windowSize().width, window->windowSize().height);
    world.service<RenderWorld>().setBackend(window->makeRenderer());
    // Brings the level to the point where the crane can be used: preferences first, then the
    // scene, two frames, and a click that closes the opening dialog.
    const std::string text = "prefs-int EquipedItem 0\nprefs-int Level_Number01 1\n"
                             "scene GamePlay\nframes 2\nclick /Canvas/Objective_Dialouge/OK\n";
    scenario::ScriptPlaces places;
    places.contentDir = world.scenes().contentDir();
    scenario::Script script;
    scenario::ScriptError error;
    ASSERT_TRUE(scenario::parseScript(text, "start.scenario", places, script, error))
        << error.message;
    std::ostringstream out, err;
    scenario::ScenarioPlayer player(world, script, out, err);
    player.setWindow(window.get());
    ASSERT_EQ(player.run(), scenario::kAllHeld) << out.str() << err.str();

    SceneObject* stick = world.findByPath("/Canvas/CielingCrane_hud/CraneJoystick");
    ASSERT_TRUE(stick);
    const auto rect = world.service<UiService>().screenRect(*stick);
    ASSERT_TRUE(rect);
    // 30% of the width and height away from the centre: clearly off it, but still inside the
    // rectangle, whose edges are at 50%.
    const Vec2 press = rect->center() + Vec2(rect->width() * 0.3f, rect->height() * 0.3f);
    InputService& input = world.service<InputService>();
    // Injected input is followed by a frame each time, so that the game has handled one event
    // before the next arrives.
    auto frame = [&] {
        world.frame(1.0 / 60);
        window->present();
    };
    input.injectPointer(PointerPhase::Down, press.x, press.y);
    frame();
    // Screen y grows upwards, so this drags straight down by 140 pixels.
    input.injectPointer(PointerPhase::Move, press.x, press.y - 140);
    frame();
    // Zero because the drag is measured from where the press landed. Measured from the stick's
    // centre, the offset of the press would already steer to the side.
    EXPECT_EQ(input.joystickAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input.joystickAxis("Vertical"), -1.0f);
    input.injectPointer(PointerPhase::Up, press.x, press.y - 140);
    frame();
    world.service<RenderWorld>().setBackend(nullptr);
}

} // namespace
} // namespace bf::test

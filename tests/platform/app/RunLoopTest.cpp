// The run loop with a back end that plays a player's events at set frames: what it records
// plays back, as a scenario script, to the same world, bit for bit.
#include <bit>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/app/HeadlessBackend.h"
#include "platform/app/RunLoop.h"
#include "platform/app/scenario/ScenarioPlayer.h"
#include "platform/app/scenario/ScenarioScript.h"
#include "platform/app/scenario/ScenarioWriter.h"
#include "platform/audio/AudioBackend.h"
#include "platform/core/MemoryPreferences.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Screen.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiService.h"

namespace bf::test {
namespace {

/// Headless, with a player's events handed out at given polls (the first poll comes before
/// the third frame, after the start scene's first frame).
class ScriptedBackend final : public AppBackend {
  public:
    using Step = std::function<void(AppEvents&, World&)>;

    explicit ScriptedBackend(World& world) : world_(world) {}
    // Several steps may share a poll; they run in the order they were added, which a multimap
    // keeps for equal keys.
    void at(int poll, Step step) { steps_.emplace(poll, std::move(step)); }

    PlatformKind kind() const override { return PlatformKind::Desktop; }
    bool hasWindow() const override { return false; }
    PixelSize windowSize() const override { return {1280, 720}; }
    void pollEvents(AppEvents& events) override {
        // Finds the steps for this poll and moves the counter on at once, so numbers start at 0
        // and a step set for a poll the run never reaches is not called.
        auto [from, to] = steps_.equal_range(polls_++);
        for (auto it = from; it != to; ++it)
            it->second(events, world_);
    }
    void present() override { ++presented_; }
    bool readFrame(FrameImage&, std::string& error) override {
        error = "no window";
        return false;
    }
    // An uneven clock: a recording must not depend on it.
    double now() const override { return presented_ * 0.021 + (presented_ % 3) * 0.004; }
    // Returns at once. Time here moves only when a frame is presented, so no test waits on a real
    // clock.
    void waitUntil(double) override {}
    std::unique_ptr<RenderBackend> makeRenderer() override { return nullptr; }
    std::unique_ptr<AudioBackend> makeAudio() override { return nullptr; }
    bool openUrl(const std::string&) override { return true; }
    void vibrate() override {}

  private:
    // Held by reference: the world has to outlive the back end, which is why the tests declare it
    // first.
    World& world_;
    std::multimap<int, Step> steps_;
    int polls_ = 0;
    // Drives now(): after 0, 1, 2 and 3 frames it reads 0, 0.025, 0.05 and 0.063 seconds, so the
    // steps between frames are 25, 25 and 13 ms, over and over.
    long long presented_ = 0;
};

/// Everything that tells two runs apart: time, the screen, input, every object's activity
/// and pose.
std::string describeWorld(World& world) {
    std::ostringstream out;
    // Gives a float's bit pattern. Printed as decimals, floats would be rounded to the stream's
    // six digits and a tiny drift between two runs would not show.
    auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    const InputService& input = world.service<InputService>();
    out << "joystick " << bits(input.joystickAxis("Horizontal")) << " "
        << bits(input.joystickAxis("Vertical")) << " pointer " << bits(input.pointerPosition().x)
        << " " << bits(input.pointerPosition().y) << " " << input.pointerHeld() << " keys";
    // One flag for each key value from 1 up, all on the first line, so a key left down in only one
    // of the runs makes that line differ.
    for (int k = 1; k < kKeyCount; ++k)
        out << input.keyHeld(static_cast<Key>(k));
    out << "\n";
    out << "frame " << world.time().frameCount << " game " << world.time().gameTime << " scale "
        << world.time().scale << " screen " << Screen::width() << "x" << Screen::height()
        << " scene " << world.scenes().activeScene() << "\n";
    // The texts are compared line by line, so the order of the objects counts as well: the same
    // poses listed in another order are a difference.
    for (SceneObject* o : world.allObjects()) {
        const Vec3 p = o->transform().position();
        const Quat q = o->transform().rotation();
        out << o->name() << " " << o->activeInHierarchy() << " " << bits(p.x) << " " << bits(p.y)
            << " " << bits(p.z) << " " << bits(q.x) << " " << bits(q.y) << " " << bits(q.z) << " "
            << bits(q.w) << "\n";
    }
    return out.str();
}

/// The first line where two descriptions differ, rather than both whole.
void expectSameLines(const std::string& replayed, const std::string& live) {
    std::istringstream a(replayed), b(live);
    std::string la, lb;
    for (int line = 1; std::getline(b, lb); ++line) {
        // The read has to come first, since la is only worth comparing when a line was there. A
        // replay that ends early therefore fails here too, and the check for surplus lines below
        // is reached only when every live line has matched.
        if (!std::getline(a, la) || la != lb) {
            ADD_FAILURE() << "line " << line << ": replayed \"" << la << "\", live \"" << lb
                          << "\"";
            return;
        }
    }
    EXPECT_FALSE(std::getline(a, la)) << "replay has more: " << la;
}

// Asks the UI where a press on the object at that path would land. The steps call it when they
// run, not when they are set up, so the point follows the layout of that moment. A missing object
// or an unusable point fails the test without stopping it; a missing object gives {0, 0}.
Vec2 pressPoint(World& world, const char* path) {
    SceneObject* target = world.findByPath(path);
    EXPECT_TRUE(target) << path;
    if (!target) return {0, 0};
    PressPoint p = world.service<UiService>().findPressPoint(*target);
    EXPECT_TRUE(p.ok) << path << " " << p.problem;
    return p.point;
}

// Presses at one poll and lifts at the next, so that a frame runs in between. The lambdas keep
// only the pointer to the path, which must stay valid until they run; the string literals passed
// here do.
void click(ScriptedBackend& b, int poll, const char* path) {
    b.at(poll,
         [path](AppEvents& e, World& w) { e.pointer(PointerPhase::Down, pressPoint(w, path)); });
    b.at(poll + 1,
         [path](AppEvents& e, World& w) { e.pointer(PointerPhase::Up, pressPoint(w, path)); });
}

// Sets the values in the live world and writes them to the recording. The replay has a preference
// store of its own, so they can reach it only through the script.
void setLevelOne(World& world, scenario::ScenarioWriter& writer) {
    world.prefs().setInt("EquipedItem", 0);
    world.prefs().setInt("Level_Number01", 1);
    writer.preferences(world.prefs());
}

// Runs 120 frames live with a recorder, then parses the recorded text, plays it in a second World
// and compares the two descriptions. Steps are placed by poll, and poll n comes just before frame
// n + 3: the key at poll 80 acts on frame 83.
TEST(RunLoop, ARecordedSessionPlaysBackToTheSameWorld) {
    std::ostringstream recording;
    std::string live;
    {
        // This world ends with the block, before the replay's is made. Only the recorded text and
        // the description of the final state are carried over.
        World world;
        world.setPrefs(std::make_unique<MemoryPreferences>());
        scenario::ScriptPlaces places;
        places.contentDir = world.scenes().contentDir();
        scenario::ScenarioWriter writer(recording, places);
        // The loop writes no line for the starting size, as the finger test's expected text shows,
        // so the test writes it. It has to match what windowSize() returns.
        writer.screen(1280, 720);
        setLevelOne(world, writer);
        ScriptedBackend backend(world);
        click(backend, 5, "/Canvas/Objective_Dialouge/OK");
        // Stays down until the focus is lost at poll 20; no step sends a key-up for it.
        backend.at(10, [](AppEvents& e, World&) { e.key(Key::Right, true); });
        backend.at(15, [](AppEvents& e, World&) {
            e.key(Key::Space, true);
            e.key(Key::Space, false); // down and up between two frames
            e.key(Key::W, true);
        });
        backend.at(20, [](AppEvents& e, World&) { e.focusLost(); }); // lets go of Right and W
        // Comes one poll before the click on Pause, so a frame runs at the new size first and the
        // later press points are worked out on a 1000x700 screen.
        backend.at(22, [](AppEvents& e, World&) { e.resized({1000, 700}); });
        // The press on Resume comes at poll 40, 17 polls after this one, so the recording also
        // covers a stretch of paused frames.
        click(backend, 23, "/Canvas/hud/Pause");
        click(backend, 40, "/Canvas/PauseDialog/Resume");
        // A drag of the crane's joystick, two moves a frame, held to the end. The test shows
        // the crane's controls itself, in the recording as well.
        backend.at(50, [&writer](AppEvents&, World& w) {
            w.findByPath("/Canvas/CielingCrane_hud")->setActive(true);
            writer.command(scenario::CommandId::SetActive, {"/Canvas/CielingCrane_hud", "true"});
        });
        // Polls 55 to 66. The first step presses at p and moves to p + (2, 1); the last has d = 55
        // and ends at p + (57, 56). No Up follows, so the stick is still pushed over when its axis
        // is read after the run. The index is captured by value because the lambdas run long after
        // this loop has ended.
        for (int i = 0; i < 12; ++i) {
            backend.at(55 + i, [i](AppEvents& e, World& w) {
                const Vec2 p = pressPoint(w, "/Canvas/CielingCrane_hud/CraneJoystick");
                const float d = static_cast<float>(5 * i);
                e.pointer(i == 0 ? PointerPhase::Down : PointerPhase::Move, {p.x + d, p.y + d});
                e.pointer(PointerPhase::Move, {p.x + d + 2, p.y + d + 1});
            });
        }
        // Never released, so the final state holds a key down together with the dragged stick.
        backend.at(80, [](AppEvents& e, World&) { e.key(Key::Left, true); });

        RunLoop loop(world, backend);
        RunOptions options;
        options.scene = "GamePlay";
        options.frames = 120;
        options.fixedStep = true;
        // The loop is given a pointer only: the writer, and the stream it writes to, must last
        // until run() returns.
        options.recorder = &writer;
        RunResult result = loop.run(options);
        ASSERT_EQ(result.status, 0) << result.error;
        EXPECT_EQ(result.frames, 120);
        // The player's clicks did what they do in the game.
        EXPECT_FALSE(world.findByPath("/Canvas/Objective_Dialouge")->activeInHierarchy());
        EXPECT_EQ(world.time().scale, 1.0f); // paused and resumed
        EXPECT_EQ(Screen::width(), 1000);
        EXPECT_NE(world.service<InputService>().joystickAxis("Horizontal"), 0.0f);
        // Has to be taken here, while the live world still exists.
        live = describeWorld(world);
    }
    const std::string text = recording.str();
    EXPECT_NE(text.find("scene GamePlay\n"), std::string::npos) << text;
    // No step lifts Right. The line comes from the lost focus, which shows that the recording
    // spells out the releases that follow from it.
    EXPECT_NE(text.find("key-up Right\n"), std::string::npos) << text;
    EXPECT_NE(text.find("screen 1000 700\n"), std::string::npos) << text;

    World world;
    world.setPrefs(std::make_unique<MemoryPreferences>());
    scenario::ScriptPlaces places;
    places.contentDir = world.scenes().contentDir();
    scenario::Script script;
    scenario::ScriptError error;
    // Stops the test on a parse error, since there would be no script to play; the whole recording
    // is printed to show which line was refused.
    ASSERT_TRUE(scenario::parseScript(text, "recorded.scenario", places, script, error))
        << error.line << ": " << error.message << "\n"
        << text;
    std::ostringstream out, err;
    scenario::ScenarioPlayer player(world, script, out, err);
    EXPECT_EQ(player.run(), scenario::kAllHeld) << err.str();
    // Held checks alone would not prove much, so the final states themselves are compared.
    expectSameLines(describeWorld(world), live);
}

// Puts two fingers through down, move and up, then presses again with the second one, and compares
// the whole recording as text.
TEST(RunLoop, EveryFingerIsRecordedAndTheFirstOneDownIsThePointer) {
    World world;
    world.setPrefs(std::make_unique<MemoryPreferences>());
    std::ostringstream recording;
    scenario::ScriptPlaces places;
    places.contentDir = world.scenes().contentDir();
    scenario::ScenarioWriter writer(recording, places);
    ScriptedBackend backend(world);
    backend.at(0, [](AppEvents& e, World&) {
        e.touch(1, PointerPhase::Down, {10, 20});
        e.touch(2, PointerPhase::Down, {300, 400}); // a second finger
    });
    // Finger 2 moves first here, yet the expected text lists finger 1 first: within a frame the
    // recorded moves do not keep the order in which the fingers moved.
    backend.at(1, [](AppEvents& e, World&) {
        e.touch(2, PointerPhase::Move, {310, 400});
        e.touch(1, PointerPhase::Move, {15, 20});
    });
    backend.at(2, [](AppEvents& e, World&) {
        e.touch(1, PointerPhase::Up, {15, 25});
        e.touch(2, PointerPhase::Up, {310, 400});
    });
    // Both fingers are up by now, so finger 2, passed over as the pointer before, can take that
    // role.
    backend.at(3, [](AppEvents& e, World&) { e.touch(2, PointerPhase::Down, {50, 60}); });
    RunLoop loop(world, backend);
    RunOptions options;
    options.scene = "Splash";
    // Two start frames, covered by the scene line, and five more: the frames lines below add up to
    // 1 + 1 + 1 + 2.
    options.frames = 7; // the lifts take a frame each, then the new first finger presses
    options.recorder = &writer;
    ASSERT_EQ(loop.run(options).status, 0);
    // Moves of each finger merge; the input, not the recording, decides the primary pointer.
    EXPECT_EQ(recording.str(), "scene Splash\n"
                               "touch-down 1 10 20\n"
                               "touch-down 2 300 400\n"
                               "frames 1\n"
                               "touch-move 1 15 20\n"
                               "touch-move 2 310 400\n"
                               "frames 1\n"
                               "touch-up 1 15 25\n"
                               "touch-up 2 310 400\n"
                               "frames 1\n"
                               "touch-down 2 50 60\n" // a finger down once none is
                               "frames 2\n");
    // The pointer is held at the second press of finger 2, not at the place where finger 1 was
    // lifted.
    EXPECT_TRUE(world.service<InputService>().pointerHeld());
    EXPECT_EQ(world.service<InputService>().pointerPosition().x, 50.0f);
}

TEST(RunLoop, EndsWhenTheGameQuitsOrTheWindowCloses) {
    struct Case {
        const char* what;
        std::function<void(AppEvents&, World&)> step;
        bool quit, closed;
    };
    // Quit goes through a static call and close through the window's events. As the quit case runs
    // first, the second case also shows that a quit request does not carry over into the next run.
    const Case cases[] = {
        {"quit", [](AppEvents&, World&) { Application::quit(); }, true, false},
        {"close", [](AppEvents& e, World&) { e.closeRequested(); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        world.setPrefs(std::make_unique<MemoryPreferences>());
        ScriptedBackend backend(world);
        backend.at(3, c.step);
        RunLoop loop(world, backend);
        RunOptions options;
        // No frame count is set, so it is the step that has to end the run.
        options.scene = "Splash";
        RunResult result = loop.run(options);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.quit, c.quit);
        EXPECT_EQ(result.closed, c.closed);
        // Two start frames, then a frame after each of polls 0 to 2; a quit asked for in the
        // frame after poll 3 ends the loop once that frame is shown, a close before it runs.
        EXPECT_EQ(result.frames, c.quit ? 6 : 5);
    }
}

TEST(RunLoop, HeadlessFramesLastASixtiethAndAMissingSceneFails) {
    {
        World world;
        world.setPrefs(std::make_unique<MemoryPreferences>());
        // The size given here becomes the screen's, which the check for a width of 800 relies on.
        HeadlessBackend backend({800, 600});
        RunLoop loop(world, backend);
        RunOptions options;
        options.scene = "Splash";
        options.frames = 90;
        RunResult result = loop.run(options);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.frames, 90);
        // 90 frames of 1/60 second make 1.5 seconds, however long the run really took.
        EXPECT_NEAR(world.time().realTime, 1.5, 1e-9);
        EXPECT_EQ(Screen::width(), 800);
        EXPECT_EQ(Application::platform(), PlatformKind::Headless);
    }
    World world;
    world.setPrefs(std::make_unique<MemoryPreferences>());
    HeadlessBackend backend;
    RunLoop loop(world, backend);
    RunOptions options;
    options.scene = "NoSuchScene";
    RunResult result = loop.run(options);
    // A scene that cannot be found is reported through the result, and the error has to name it.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.error.find("NoSuchScene"), std::string::npos) << result.error;
}

} // namespace
} // namespace bf::test

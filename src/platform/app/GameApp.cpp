/*
 * Runs the game once from a parsed command line: it sets up a world with its preferences, picks a
 * back end, turns the options into RunOptions and hands all of it to the run loop. The browser
 * build gives world and back end away and returns at once. Elsewhere runGame owns both, blocks
 * until the loop ends, completes a recording if there is one and prints a summary. Its return
 * value is the exit status.
 */
#include "platform/app/GameApp.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "platform/ads/AdPlatform.h"
#include "platform/ads/SimulatedAdSdk.h"
#include "platform/app/Application.h"
#include "platform/app/HeadlessBackend.h"
#include "platform/app/RunLoop.h"
#include "platform/app/WindowBackend.h"
#include "platform/app/scenario/ScenarioWriter.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/OpenPreferences.h"
#include "platform/scene/SceneManager.h"

#ifdef __EMSCRIPTEN__
#include "platform/app/web/WebBackend.h"
#endif

namespace bf {

namespace {
// Gives a run without a window an end when --frames is not given: 600 frames of 1/60 s are 10 s of
// game time.
constexpr long kDefaultHeadlessFrames = 600;

std::size_t countComponents(const World& w) {
    std::size_t n = 0;
    for (SceneObject* o : w.allObjects())
        n += o->components().size();
    return n;
}

/// The window when one can be had, else the headless back end and one line saying why.
std::unique_ptr<AppBackend> chooseBackend(const CommandLine& cl, std::string& whyHeadless) {
    if (cl.headless) {
        whyHeadless = "--headless";
        return std::make_unique<HeadlessBackend>(PixelSize{cl.screenWidth, cl.screenHeight});
    }
    WindowOptions options;
    options.size = {cl.windowWidth, cl.windowHeight};
    options.fullscreen = cl.fullscreen;
    // Without a window this falls through to a headless back end, and whyHeadless holds the
    // reason. The size used then is the --screen one, 1920x1080 by default, not the window size
    // asked for.
    if (auto window = openWindowBackend(options, whyHeadless)) return window;
    return std::make_unique<HeadlessBackend>(PixelSize{cl.screenWidth, cl.screenHeight});
}
} // namespace

#ifdef __EMSCRIPTEN__
// The browser owns the frame loop: the run is set going and main() returns; the page paces it.
int runGame(const CommandLine& cl, const std::string& startScene) {
    // On the heap because the world has to outlive this function; ownership moves to runInBrowser
    // below. Of the command line only the preferences, scene, frame count and fixed step are used
    // here.
    auto world = std::make_unique<World>();
    world->setPrefs(openPreferences(cl.prefs));
    WindowOptions windowOptions;
    std::string whyNot;
    std::unique_ptr<AppBackend> backend = openWindowBackend(windowOptions, whyNot);
    if (!backend) {
        std::fprintf(stderr, "bikefactory: %s\n", whyNot.c_str());
        return 1;
    }
    RunOptions options;
    options.scene = cl.scene.empty() ? startScene : cl.scene;
    if (cl.frames) options.frames = *cl.frames;
    options.fixedStep = cl.fixedStep;
    options.paced = false;
    runInBrowser(std::move(world), std::move(backend), options);
    return 0;
}
#else
int runGame(const CommandLine& cl, const std::string& startScene) {
    // Declared before the back end and the recorder, so it is destroyed after both of them.
    World world;
    world.setPrefs(openPreferences(cl.prefs));
    std::string whyHeadless;
    std::unique_ptr<AppBackend> backend = chooseBackend(cl, whyHeadless);
    // Tells what was obtained, not what was asked for; the decisions below rest on this, as a
    // window may have been refused.
    const bool windowed = backend->hasWindow();
    if (!windowed && !cl.headless) engineInfo(whyHeadless + ": running headless");
    // Stops before any frame is run, since a headless back end has no picture to read back. With
    // --headless the reason printed is that option itself.
    if (!windowed && !cl.screenshot.empty()) {
        std::fprintf(stderr, "bikefactory: --screenshot needs a window: %s\n", whyHeadless.c_str());
        return 1;
    }

    // In a window the player closes ads themselves, on the overlay that draws them.
    SimulatedAdSdk* ads = world.service<AdPlatform>().simulated();
    if (windowed && ads) ads->setPlayerCloses(true);

    RunOptions options;
    options.scene = cl.scene.empty() ? startScene : cl.scene;
    options.screenshot = cl.screenshot;
    if (cl.frames) options.frames = *cl.frames;
    // A headless recording is left out: without --frames it keeps the frame setting RunOptions
    // starts with instead of ending after 600.
    if (!windowed && !cl.frames && cl.record.empty()) options.frames = kDefaultHeadlessFrames;
    // A picture of frame N should not depend on how fast the machine drew frames 1 to N-1,
    // and a recording replays at 1/60 s a frame.
    options.fixedStep = cl.fixedStep || !windowed || !cl.screenshot.empty() || !cl.record.empty();
    // A screenshot run need not keep to real time: its step is fixed, so drawing faster does not
    // change frame N.
    options.paced = windowed && cl.screenshot.empty();

    // Must be declared before the recorder, which writes into it and is therefore destroyed first.
    std::ofstream recordFile;
    std::unique_ptr<scenario::ScenarioWriter> recorder;
    if (!cl.record.empty()) {
        // Replaces an existing file; binary mode keeps line ends the same on every platform.
        recordFile.open(cl.record, std::ios::binary | std::ios::trunc);
        if (!recordFile) {
            std::fprintf(stderr, "bikefactory: --record: cannot write %s\n", cl.record.c_str());
            return 1;
        }
        scenario::ScriptPlaces places;
        places.contentDir = world.scenes().contentDir();
        recorder = std::make_unique<scenario::ScenarioWriter>(recordFile, places);
        // BF_VERSION has to be a string literal, as it is joined to its neighbours at compile
        // time. This header, the screen size, the preferences and the ad setting are written
        // before the loop starts, so they precede the recorded inputs.
        recorder->comment("bikefactory " BF_VERSION
                          " recording; play it back with: bikefactory --scenario FILE");
        const PixelSize size = backend->windowSize();
        recorder->screen(size.width, size.height);
        recorder->preferences(world.prefs());
        if (ads && ads->playerCloses()) recorder->command(scenario::CommandId::Ads, {"overlay"});
        // A plain pointer: the recorder stays owned here and has to live until loop.run() has
        // returned.
        options.recorder = recorder.get();
    }

    RunResult result;
    const auto started = std::chrono::steady_clock::now();
    {
        // The loop only borrows world and back end. The block ends it before the recording is
        // finished and the world is read for the summary.
        RunLoop loop(world, *backend);
        result = loop.run(options);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Done before the status check, so a run that failed still leaves a finished script, ending
    // with the scene that was active last.
    if (recorder) {
        recorder->expectScene(world.scenes().activeScene());
        recorder->finish();
    }
    // The loop's status becomes the exit status, and the summary is printed only for a run that
    // succeeded.
    if (result.status != 0) {
        std::fprintf(stderr, "bikefactory: %s\n", result.error.c_str());
        return result.status;
    }
    if (result.quit) std::printf("the game asked to quit\n");
    // Headless frames are a fixed 1/60 s of simulated time, so both clocks are named.
    std::printf("ran %lld frames in %.2f s of wall-clock time: %.2f s simulated, %.2f s game "
                "time; scene \"%s\", %zu objects, %zu components\n",
                result.frames, wall, world.time().realTime, world.time().gameTime,
                world.scenes().activeScene().c_str(), world.allObjects().size(),
                countComponents(world));
    return 0;
}

#endif

} // namespace bf

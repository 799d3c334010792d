/*
 * Plays a scenario script in a world built for that run and turns the outcome into an exit status.
 * runScenario reads the script, turns the command line into options and opens a window if asked,
 * then hands over to runScenarioText, which sets up the world, parses, plays and optionally prints
 * a state hash. The window belongs to the caller and outlives the world; the world only borrows
 * drawing from it.
 */
#include "platform/app/ScenarioRunner.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/app/AppBackend.h"
#include "platform/app/WindowBackend.h"
#include "platform/app/scenario/ScenarioPlayer.h"
#include "platform/app/scenario/ScenarioScript.h"
#include "platform/app/scenario/StateHash.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/OpenPreferences.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"
#include "platform/scene/SceneManager.h"

namespace bf {

int runScenarioText(const std::string& text, const std::string& file,
                    const ScenarioOptions& options, std::ostream& out, std::ostream& err) {
    World world;
    world.setPrefs(openPreferences(options.prefs));
    if (!options.contentDir.empty()) world.scenes().setContentDir(options.contentDir);
    Screen::setSize(options.screenWidth, options.screenHeight);
    if (options.logSink) world.log().addSink(options.logSink);
    if (options.window) {
        // The window's actual size replaces the requested screen size, since the system may grant
        // something else.
        const PixelSize size = options.window->windowSize();
        Screen::setSize(size.width, size.height);
        world.service<RenderWorld>().setBackend(options.window->makeRenderer());
    }

    scenario::ScriptPlaces places;
    places.contentDir = world.scenes().contentDir();
    // For "runs/a.txt" this is "runs"; a bare file name gives an empty folder.
    places.scriptDir = std::filesystem::path(file).parent_path().string();
    scenario::Script script;
    scenario::ScriptError error;
    // The whole script is checked before anything runs, so a typo on the last line costs
    // nothing.
    if (!scenario::parseScript(text, file, places, script, error)) {
        err << file << ":" << error.line << ": " << error.message << "\n";
        err.flush();
        return scenario::kMalformed;
    }
    scenario::ScenarioPlayer player(world, script, out, err);
    player.setWindow(options.window);
    const int status = player.run();
    // Printed whatever status the player returned, so a run with failed expectations still shows
    // its final state.
    if (options.hash)
        out << "state hash: " << scenario::formatStateHash(scenario::stateHash(world)) << "\n";
    // The drawing back end lives in the window's context; it goes while the window is there.
    world.service<RenderWorld>().setBackend(nullptr);
    if (options.logSink) world.log().removeSink(options.logSink);
    return status;
}

int runScenario(const CommandLine& cl) {
    // A folder opens and reads as nothing: it would pass as an empty script.
    std::error_code ec;
    // With ec a missing path gives false instead of throwing, and the open below then reports it.
    if (std::filesystem::is_directory(cl.scenario, ec)) {
        std::cerr << cl.scenario << ": cannot read the scenario script (it is a folder)\n";
        return scenario::kMalformed;
    }
    std::ifstream in(cl.scenario, std::ios::binary);
    if (!in) {
        std::cerr << cl.scenario << ": cannot read the scenario script\n";
        return scenario::kMalformed;
    }
    std::ostringstream text;
    // An empty file sets the fail bit on text, but text.str() is still an empty string, so it goes
    // on as an empty script.
    text << in.rdbuf();
    ScenarioOptions options;
    if (cl.prefsGiven) options.prefs = cl.prefs;
    options.screenWidth = cl.screenWidth;
    options.screenHeight = cl.screenHeight;
    options.hash = cl.hash;
    std::unique_ptr<AppBackend> window;
    if (cl.windowGiven) {
        WindowOptions wo;
        wo.size = {cl.windowWidth, cl.windowHeight};
        wo.fullscreen = cl.fullscreen;
        // runScenarioText does not ask the window for audio, so no sound device is wanted.
        wo.sound = false;
        std::string whyNot;
        window = openWindowBackend(wo, whyNot);
        // A window that cannot open does not fail the run: options.window stays null and the
        // screen size from the command line holds.
        if (!window) engineInfo(whyNot + ": running headless");
        options.window = window.get();
    }
    return runScenarioText(text.str(), cl.scenario, options, std::cout, std::cerr);
}

} // namespace bf

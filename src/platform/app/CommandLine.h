#pragma once
#include <optional>
#include <string>
#include <vector>

namespace bf {

/// What the game was asked to do on its command line.
struct CommandLine {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::string scene;          // empty: the start scene
    std::optional<long> frames; // headless frame count
    std::string prefs;          // "", "memory" or a path
    bool prefsGiven = false;
    std::string scenario;   // script to run
    std::string record;     // file to record inputs into
    std::string screenshot; // PNG to write frame `frames` into
    int screenWidth = 1920; // scenario screen size when headless
    int screenHeight = 1080;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool windowGiven = false; // --window or --fullscreen was asked for
    bool fullscreen = false;
    bool hash = false;      // print the world's state hash after the scenario
    bool fixedStep = false; // every frame is 1/60 s, whatever the clock says
};

/// Parses argv. On a bad option or value, returns nothing and sets `error` to one line.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

/// The --help text.
std::string usageText();

} // namespace bf

#pragma once
#include <iosfwd>
#include <string>

#include "platform/app/CommandLine.h"

namespace bf {

class AppBackend;
class LogSink;

/// How a scenario run is set up.
struct ScenarioOptions {
    std::string prefs = "memory"; // "memory" or a preferences file path
    int screenWidth = 1920;
    int screenHeight = 1080;
    std::string contentDir;       // empty: the game's content folder
    LogSink* logSink = nullptr;   // also receives the run's log lines (tests, tools)
    AppBackend* window = nullptr; // shows the frames; the screen then takes its size
    bool hash = false;            // print "state hash: H" to `out` when the script is done
};

/// Runs a scenario script, headless unless the command line asks for a window; returns the
/// process exit status (0 all held, 1 an expectation failed, 2 the script is malformed).
int runScenario(const CommandLine& cl);

/// Runs the script text in a fresh world. Failed expectations and the summary line go to
/// `out`, the line that makes the script malformed to `err`. `file` names the script in
/// messages and places relative scene-file paths.
int runScenarioText(const std::string& text, const std::string& file,
                    const ScenarioOptions& options, std::ostream& out, std::ostream& err);

} // namespace bf

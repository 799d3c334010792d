#pragma once
// A scenario script read and checked as a whole before any of it runs: every line's
// command, word count and word kinds, the syntax of every target, the component types and
// first fields targets start with, and the scene files named. What can only be known once
// the scene runs (objects, later steps) is checked when the line is reached.
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/scenario/ScenarioCommands.h"
#include "platform/app/scenario/TargetPath.h"

namespace bf {
struct FieldType;
}

namespace bf::scenario {

struct ScriptLine {
    int line = 0; // 1-based line in the file
    const CommandSpec* command = nullptr;
    std::vector<std::string> words;        // the words after the command name
    std::vector<TargetPath> targets;       // the Target words, parsed, in order
    const FieldType* knownField = nullptr; // the first target's field when known beforehand
    std::string file;                      // scene-file: the path found
};

struct Script {
    std::string file;
    std::vector<ScriptLine> lines;
};

/// Where scene names and scene-file paths are looked up while checking.
struct ScriptPlaces {
    std::string contentDir; // scene NAME is contentDir/NAME.scene.json
    std::string scriptDir;  // scene-file paths not found from the working directory
};

/// The first problem found: its line and what is wrong.
struct ScriptError {
    int line = 0;
    std::string message;
};

/// Reads and checks a whole script. False (and the first problem) when it is malformed.
bool parseScript(std::string_view text, const std::string& file, const ScriptPlaces& places,
                 Script& out, ScriptError& error);

/// Reads and checks one line (used by parseScript, and by the recorder to check its output).
/// A blank or comment line gives a line without a command.
bool parseLine(std::string_view text, int lineNumber, const ScriptPlaces& places, ScriptLine& out,
               std::string& error);

/// Frames per command at most, for frames and seconds (a typo should not hang a CI run).
inline constexpr long long kMaxFramesPerCommand = 10'000'000;

} // namespace bf::scenario

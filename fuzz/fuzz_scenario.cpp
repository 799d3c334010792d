// Scenario scripts from any text: parsed and, when they parse and stay short, run on the
// small fixture scenes.
#include "platform/app/ScenarioRunner.h"
#include "platform/app/scenario/ScenarioScript.h"

#include "FuzzSupport.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

// Frames a script asks for; anything longer is parsed only, so one input stays fast.
constexpr double kMaxFrames = 600;

double framesOf(const bf::scenario::Script& script) {
    double frames = 0;
    for (const bf::scenario::ScriptLine& line : script.lines) {
        if (!line.command || line.words.empty()) continue;
        if (line.command->id == bf::scenario::CommandId::Frames)
            frames += std::strtod(line.words[0].c_str(), nullptr);
        if (line.command->id == bf::scenario::CommandId::Seconds)
            frames += std::strtod(line.words[0].c_str(), nullptr) * 60;
        frames += 2; // scene loads and single-frame inputs
    }
    return frames;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Scripts name fixture scene files relative to the source tree.
    if (chdir(bf::fuzz::sourceDir().c_str()) != 0) return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(bf::fuzz::text(data, size));
    const std::string file = bf::fuzz::sourceDir() + "/fuzz/fuzz.scenario";
    bf::scenario::ScriptPlaces places;
    places.contentDir = bf::fuzz::sourceDir() + "/tests/fixtures/scenario";
    places.scriptDir = bf::fuzz::sourceDir() + "/fuzz";
    bf::scenario::Script script;
    bf::scenario::ScriptError error;
    if (!bf::scenario::parseScript(text, file, places, script, error)) return 0;
    const double frames = framesOf(script);
    if (!(frames <= kMaxFrames)) return 0;

    bf::ScenarioOptions options;
    options.contentDir = places.contentDir;
    std::ostringstream out;
    std::ostringstream err;
    bf::runScenarioText(text, file, options, out, err);
    return 0;
}

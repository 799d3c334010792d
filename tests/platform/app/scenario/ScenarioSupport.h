#pragma once
#include <sstream>
#include <string>

#include "platform/app/ScenarioRunner.h"
#include "platform/core/Log.h"

namespace bf::test {

/// Scripts of the tests are named as if they lay beside the fixture scenes.
inline const std::string kScriptFile = "tests/fixtures/scenario/test.scenario";

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    std::vector<std::string> gameLog;
};

inline ScenarioOptions fixtureOptions() {
    ScenarioOptions o;
    o.contentDir = BF_SOURCE_DIR "/tests/fixtures/scenario";
    return o;
}

inline Outcome runScript(const std::string& script, ScenarioOptions options = fixtureOptions()) {
    std::ostringstream out;
    std::ostringstream err;
    CaptureSink sink;
    options.logSink = &sink;
    Outcome o;
    o.status = runScenarioText(script, kScriptFile, options, out, err);
    o.out = out.str();
    o.err = err.str();
    o.gameLog = sink.texts(LogChannel::Game);
    return o;
}

/// "FILE:LINE: " as the runner prefixes its lines.
inline std::string at(int line) {
    return kScriptFile + ":" + std::to_string(line) + ": ";
}

} // namespace bf::test

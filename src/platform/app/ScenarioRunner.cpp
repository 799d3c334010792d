#include "platform/app/ScenarioRunner.h"

#include <cstdio>

namespace bf {

int runScenario(const CommandLine& cl) {
    std::fprintf(stderr, "%s: scenario scripts are not supported by this build\n", cl.scenario.c_str());
    return 2;
}

} // namespace bf

/*
 * Turns the command line into one of four outcomes: usage text, version, a scenario run or the
 * normal game.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "platform/app/CommandLine.h"
#include "platform/app/GameApp.h"
#include "platform/app/ScenarioRunner.h"

namespace {
// The game's first scene.
constexpr const char* kStartScene = "Splash";
} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = bf::parseCommandLine(args, error);
    if (!cl) {
        // A bad command line reports on stderr and exits with 2, while help and version print to
        // stdout and exit with 0.
        std::fprintf(stderr, "bikefactory: %s\n", error.c_str());
        return 2;
    }
    if (cl->help) {
        std::fputs(bf::usageText().c_str(), stdout);
        return 0;
    }
    if (cl->version) {
        std::printf("bikefactory %s\n", BF_VERSION);
        return 0;
    }
    if (!cl->scenario.empty()) return bf::runScenario(*cl);
    return bf::runGame(*cl, kStartScene);
}

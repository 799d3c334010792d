/*
 * Runs the game headless through runGame and runScenario with parsed command lines, and checks the
 * status they return and the files they leave. One test records a session and feeds the file back
 * as a scenario. The other asks for output that cannot be made and expects status 1.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/app/CommandLine.h"
#include "platform/app/GameApp.h"
#include "platform/app/ScenarioRunner.h"
#include "support/TestDirs.h"

namespace bf::test {
namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A refused command line marks the test as failed, yet the test goes on with default options.
CommandLine parse(const std::vector<std::string>& args) {
    std::string error;
    auto cl = parseCommandLine(args, error);
    EXPECT_TRUE(cl) << error;
    return cl.value_or(CommandLine{});
}

TEST(GameApp, ARecordingFromTheCommandLinePlaysBackAsAScenario) {
    const std::string file = uniqueTempDir() + "session.scenario";
    EXPECT_EQ(
        runGame(parse({"--headless", "--prefs", "memory", "--frames", "40", "--record", file}),
                "Splash"),
        0);
    const std::string text = readText(file);
    // The scene line covers the two start frames, so 40 frames leave 38 to write.
    EXPECT_NE(text.find("screen 1920 1080\nscene Splash\nframes 38\nexpect-scene "),
              std::string::npos)
        << text;
    EXPECT_EQ(runScenario(parse({"--scenario", file})), 0) << text;
}

TEST(GameApp, ScreenshotsAndRecordingsThatCannotBeMadeFail) {
    const std::string dir = uniqueTempDir();
    // Headless has no frame to read.
    EXPECT_EQ(runGame(parse({"--headless", "--prefs", "memory", "--frames", "3", "--screenshot",
                             dir + "shot.png"}),
                      "Splash"),
              1);
    EXPECT_FALSE(std::filesystem::exists(dir + "shot.png"));
    EXPECT_EQ(runGame(parse({"--headless", "--prefs", "memory", "--frames", "3", "--record",
                             dir + "no/such/folder/a.scenario"}),
                      "Splash"),
              1);
}

} // namespace
} // namespace bf::test

/*
 * Checks how an argument list turns into options. Each test hands parseCommandLine a list of
 * strings and an error string, then looks at the optional that comes back. Accepted input is
 * compared field by field, including what is left when an option is absent. Refused input has to
 * give an empty result and a message that names the option at fault.
 */
#include <gtest/gtest.h>

#include "platform/app/CommandLine.h"

namespace bf {
namespace {

TEST(CommandLineTest, ParsesEveryOption) {
    std::string error;
    auto cl = parseCommandLine({"--headless", "--scene", "GamePlay", "--frames", "300", "--prefs",
                                "memory", "--screen", "1280x720"},
                               error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->headless);
    EXPECT_EQ(cl->scene, "GamePlay");
    EXPECT_EQ(cl->frames, 300);
    EXPECT_EQ(cl->prefs, "memory");
    EXPECT_EQ(cl->screenWidth, 1280);
    EXPECT_EQ(cl->screenHeight, 720);
}

TEST(CommandLineTest, WindowScreenshotAndRecordOptions) {
    std::string error;
    auto cl =
        parseCommandLine({"--window", "800x600", "--screenshot", "a.png", "--frames", "5"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->windowWidth, 800);
    EXPECT_EQ(cl->windowHeight, 600);
    EXPECT_TRUE(cl->windowGiven);
    EXPECT_FALSE(cl->fullscreen);
    EXPECT_EQ(cl->screenshot, "a.png");

    cl = parseCommandLine({"--fullscreen", "--record", "play.scenario"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->fullscreen);
    // Full screen counts as asking for a window, although no --window size was given.
    EXPECT_TRUE(cl->windowGiven);
    EXPECT_EQ(cl->record, "play.scenario");

    // An empty list is valid: the size reads 1280x720 while windowGiven stays false, which is how
    // a default differs from a size that was asked for.
    cl = parseCommandLine({}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->windowWidth, 1280);
    EXPECT_EQ(cl->windowHeight, 720);
    EXPECT_FALSE(cl->windowGiven);
    EXPECT_NE(usageText().find("--record FILE"), std::string::npos);
    EXPECT_FALSE(cl->hash);

    EXPECT_FALSE(cl->fixedStep);

    cl = parseCommandLine({"--scenario", "a.scenario", "--hash", "--fixed-step"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->hash);
    EXPECT_TRUE(cl->fixedStep);
}

TEST(CommandLineTest, BadInputGetsOneLine) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Unknown options, missing or malformed values, and options that clash with or depend on
    // another. In the --scene row the word after it begins with dashes, so it is not taken as the
    // scene's name.
    const Case cases[] = {
        {{"--fly"}, "unknown option \"--fly\""},
        {{"--frames"}, "--frames needs a frame count"},
        {{"--frames", "ten"}, "--frames: \"ten\" is not a whole number"},
        {{"--frames", "-3"}, "--frames: \"-3\" is not a whole number"},
        {{"--scene", "--headless"}, "--scene needs a scene name"},
        {{"--screen", "big"}, "--screen: \"big\" is not a size"},
        {{"--prefs"}, "--prefs needs a path"},
        {{"--window", "0x720"}, "--window: \"0x720\" is not a size"},
        {{"--screenshot", "a.png"}, "--screenshot needs --frames N"},
        {{"--headless", "--window", "640x480"}, "--headless cannot be used with --window"},
        {{"--record", "a", "--scenario", "b"}, "--record cannot be used with --scenario"},
        {{"--hash"}, "--hash needs --scenario FILE"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseCommandLine(c.args, error));
        // The error may say more than the expected words, but it must stay on one line.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

} // namespace
} // namespace bf

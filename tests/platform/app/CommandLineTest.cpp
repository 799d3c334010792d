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

TEST(CommandLineTest, BadInputGetsOneLine) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--fly"}, "unknown option \"--fly\""},
        {{"--frames"}, "--frames needs a frame count"},
        {{"--frames", "ten"}, "--frames: \"ten\" is not a whole number"},
        {{"--frames", "-3"}, "--frames: \"-3\" is not a whole number"},
        {{"--scene", "--headless"}, "--scene needs a scene name"},
        {{"--screen", "big"}, "--screen: \"big\" is not a size"},
        {{"--prefs"}, "--prefs needs a path"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseCommandLine(c.args, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

} // namespace
} // namespace bf

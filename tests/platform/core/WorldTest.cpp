/*
 * Checks which World the global calls use: none before one is made, then the newest, then the
 * outer one again when the inner has ended.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace bf::test {
namespace {

TEST(WorldDeathTest, NoCurrentWorldIsAProgrammingErrorThatStopsTheProgram) {
    // The death below proves something only if no World is alive at this point.
    ASSERT_EQ(World::currentOrNull(), nullptr);
    EXPECT_DEATH(World::current(), "no current world");
}

TEST(WorldTest, LogLinesGoToTheCurrentWorldsLog) {
    World outer;
    CaptureSink outerLines;
    outer.log().addSink(&outerLines);
    {
        World inner;
        CaptureSink innerLines;
        inner.log().addSink(&innerLines);
        logInfo("inner");
        EXPECT_EQ(innerLines.texts(LogChannel::Game), std::vector<std::string>{"inner"});
    }
    logInfo("outer");
    engineWarning("careful");
    EXPECT_EQ(outerLines.texts(LogChannel::Game), std::vector<std::string>{"outer"});
    EXPECT_EQ(outerLines.texts(LogChannel::Engine), std::vector<std::string>{"careful"});
    // The engine warning is left out of the game lines.
    EXPECT_EQ(outer.log().gameLines(), std::vector<std::string>{"outer"});
}

} // namespace
} // namespace bf::test

// Every scene of the game, headless for 300 frames, with no engine warning or error.
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"

namespace bf {
namespace {

// Runs while the tests are being registered, so a new scene file in the content folder becomes a
// test without a change here. "Level.scene.json" has 16 characters and the suffix 11, which leaves
// "Level".
std::vector<std::string> sceneNames() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(BF_SOURCE_DIR "/content")) {
        std::string file = e.path().filename().string();
        const std::string suffix = ".scene.json";
        if (file.size() > suffix.size() && file.ends_with(suffix)) {
            names.push_back(file.substr(0, file.size() - suffix.size()));
        }
    }
    // Directory order is unspecified; sorting keeps the test order the same on each machine.
    std::sort(names.begin(), names.end());
    return names;
}

class SceneSmoke : public testing::TestWithParam<std::string> {};

TEST_P(SceneSmoke, Runs300FramesWithoutEngineProblems) {
    World world;
    world.scenes().setContentDir(BF_SOURCE_DIR "/content");
    CaptureSink sink;
    // Attached before the load, so problems reported while loading count as well.
    world.log().addSink(&sink);
    ASSERT_TRUE(world.scenes().loadNow(GetParam())) << world.scenes().lastError();
    for (int i = 0; i < 300; ++i)
        world.frame();
    for (const LogLine& line : sink.lines) {
        EXPECT_FALSE(line.channel == LogChannel::Engine && line.level != LogLevel::Info)
            << line.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Content, SceneSmoke, testing::ValuesIn(sceneNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // Scene names become test names, so they may hold only letters,
                             // digits and underscores.
                             return info.param;
                         });

} // namespace
} // namespace bf

/*
 * Checks how the default content folder is chosen: a non-empty BF_CONTENT_DIR wins, otherwise it
 * is the content folder next to the running executable. The variable belongs to the whole process,
 * so a guard object puts it back for later tests.
 */
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/scene/SceneManager.h"

namespace bf::test {
namespace {

// Restores BF_CONTENT_DIR as the test process had it.
class ContentDirEnv {
  public:
    ContentDirEnv() {
        // had_ is separate from saved_ because a variable set to an empty string differs from one
        // that is not set.
        if (const char* v = std::getenv("BF_CONTENT_DIR")) saved_ = v, had_ = true;
    }
    ~ContentDirEnv() {
        if (had_)
            setenv("BF_CONTENT_DIR", saved_.c_str(), 1);
        else
            unsetenv("BF_CONTENT_DIR");
    }

  private:
    std::string saved_;
    bool had_ = false;
};

TEST(SceneManagerTest, ContentFolderIsTheSettingElseBesideTheExecutable) {
    namespace fs = std::filesystem;
    ContentDirEnv keep;
    // On Linux this link points to the running executable, whatever the working directory is.
    const fs::path beside = fs::read_symlink("/proc/self/exe").parent_path() / "content";
    ASSERT_TRUE(fs::is_directory(beside)) << "the build tree links content/ beside executables";
    struct Case {
        const char* setting; // null: unset
        std::string expected;
    } cases[] = {
        {"/somewhere/else", "/somewhere/else"}, {"", beside.string()}, {nullptr, beside.string()}};
    for (const Case& c : cases) {
        if (c.setting)
            setenv("BF_CONTENT_DIR", c.setting, 1);
        else
            unsetenv("BF_CONTENT_DIR");
        EXPECT_EQ(SceneManager::defaultContentDir(), c.expected) << (c.setting ? c.setting : "-");
    }
}

} // namespace
} // namespace bf::test

/*
 * Checks which store openPreferences makes of a name: "memory" gives one without a file, an empty
 * name the default file, and other names are taken as file paths. The default path comes from
 * environment variables, and relative names depend on the current directory. Both belong to the
 * whole process, so the tests put them back for those that run after them.
 */
#include "PrefsTestSupport.h"

#include "platform/core/MemoryPreferences.h"
#include "platform/prefs/OpenPreferences.h"
#include "platform/prefs/SqlitePreferences.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace bf {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable and restores it afterwards.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string, because a later setenv or unsetenv may invalidate the pointer from
        // getenv. The name is kept as a bare pointer and must outlive this object.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            // No saved value means the variable was unset before, which is not the same as being
            // set to an empty string.
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

struct DefaultPathCase {
    const char* xdgDataHome; // null: unset
    const char* home;
    const char* expected;
};

class DefaultPreferencesPath : public testing::TestWithParam<DefaultPathCase> {};

TEST_P(DefaultPreferencesPath, FollowsTheDataDirectory) {
    ScopedEnv xdg("XDG_DATA_HOME", GetParam().xdgDataHome);
    ScopedEnv home("HOME", GetParam().home);
    EXPECT_EQ(defaultPreferencesPath(), GetParam().expected);
}

// An absolute XDG_DATA_HOME is used as given. Unset, empty and relative values all fall back to
// .local/share under HOME.
INSTANTIATE_TEST_SUITE_P(
    Environments, DefaultPreferencesPath,
    testing::Values(DefaultPathCase{"/data", "/home/p", "/data/bikefactory/prefs.sqlite"},
                    DefaultPathCase{nullptr, "/home/p",
                                    "/home/p/.local/share/bikefactory/prefs.sqlite"},
                    DefaultPathCase{"", "/home/p", "/home/p/.local/share/bikefactory/prefs.sqlite"},
                    DefaultPathCase{"relative/dir", "/home/p",
                                    "/home/p/.local/share/bikefactory/prefs.sqlite"}));

TEST(OpenPreferences, MemoryStoreLeavesNoFile) {
    test::ScratchDir dir;
    fs::path before = fs::current_path();
    // Run from an empty directory, so a store that took "memory" for a relative file name would
    // leave a file to be found.
    fs::current_path(dir.path());
    std::unique_ptr<Preferences> prefs = openPreferences("memory");
    prefs->setInt("Cash", 4);
    fs::current_path(before);

    EXPECT_NE(dynamic_cast<MemoryPreferences*>(prefs.get()), nullptr);
    EXPECT_EQ(prefs->getInt("Cash"), 4);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(OpenPreferences, EmptyNameUsesTheDefaultFileAndCreatesItsDirectories) {
    test::ScratchDir dir;
    test::LogCapture log;
    ScopedEnv xdg("XDG_DATA_HOME", dir.file("data").c_str());
    // The temporary store is destroyed at the end of this statement, before the file is opened
    // again below.
    openPreferences("")->setInt("EquipedItem", 2);

    const std::string expected = dir.file("data/bikefactory/prefs.sqlite");
    ASSERT_TRUE(fs::is_regular_file(expected));
    EXPECT_EQ(SqlitePreferences(expected).getInt("EquipedItem"), 2);
    EXPECT_FALSE(log.sink.hasEngineProblems());
}

TEST(OpenPreferences, AnyOtherNameIsAFilePathEvenIfItLooksLikeAUri) {
    test::ScratchDir dir;
    test::LogCapture log;
    fs::path before = fs::current_path();
    fs::current_path(dir.path());
    // Read as a URI, this name would give an in-memory database and no file, so the file with the
    // literal name proves that it was not.
    openPreferences("file:prefs.sqlite?mode=memory")->setInt("Cash", 6);
    fs::current_path(before);

    const std::string literal = dir.file("file:prefs.sqlite?mode=memory");
    ASSERT_TRUE(fs::is_regular_file(literal));
    EXPECT_EQ(SqlitePreferences(literal).getInt("Cash"), 6);
    EXPECT_FALSE(log.sink.hasEngineProblems());
}

} // namespace
} // namespace bf

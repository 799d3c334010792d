#include "PrefsTestSupport.h"

#include "platform/prefs/SqlitePreferences.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <limits>
#include <string>
#include <variant>
#include <vector>

namespace bf {
namespace {

namespace fs = std::filesystem;

struct Entry {
    std::string key;
    std::variant<int, float> value;
};

void write(Preferences& prefs, const Entry& entry) {
    if (const int* i = std::get_if<int>(&entry.value)) {
        prefs.setInt(entry.key, *i);
    } else {
        prefs.setFloat(entry.key, std::get<float>(entry.value));
    }
}

void expectHolds(const Preferences& prefs, const Entry& entry) {
    ASSERT_TRUE(prefs.hasKey(entry.key)) << entry.key;
    if (const int* i = std::get_if<int>(&entry.value)) {
        EXPECT_EQ(prefs.getInt(entry.key, -999), *i) << entry.key;
        EXPECT_EQ(prefs.getFloat(entry.key, -999.0f), -999.0f) << entry.key;
    } else {
        EXPECT_EQ(prefs.getFloat(entry.key, -999.0f), std::get<float>(entry.value)) << entry.key;
        EXPECT_EQ(prefs.getInt(entry.key, -999), -999) << entry.key;
    }
}

class SqlitePreferencesTest : public testing::Test {
  protected:
    std::string path() const { return dir_.file("prefs.sqlite"); }

    test::ScratchDir dir_;
    test::LogCapture log_;
};

TEST_F(SqlitePreferencesTest, ValuesSurviveReopen) {
    const std::vector<Entry> final = {
        {"EquipedItem", 3},        {"Level_Number04", 9},     {"levels_Bike40_8", 1},
        {"BuyItem_3", 1},          {"G_Sound", 0.35f},        {"G_Music", -0.0f},
        {"ConsentSet", 0},         {"Cash", -2147483647 - 1}, {"Privacy", 2147483647},
        {"SwitchedToFloat", 1.5f}, {"SwitchedToInt", 4},
    };
    {
        SqlitePreferences prefs(path());
        ASSERT_TRUE(prefs.persists());
        prefs.setInt("SwitchedToFloat", 8);
        prefs.setFloat("SwitchedToInt", 2.0f);
        prefs.setInt("Deleted", 5);
        for (const Entry& entry : final)
            write(prefs, entry);
        prefs.deleteKey("Deleted");
    }
    SqlitePreferences reopened(path());
    for (const Entry& entry : final)
        expectHolds(reopened, entry);
    EXPECT_FALSE(reopened.hasKey("Deleted"));
    EXPECT_TRUE(std::signbit(reopened.getFloat("G_Music", 1.0f)));
    EXPECT_FALSE(log_.sink.hasEngineProblems());
}

TEST_F(SqlitePreferencesTest, NaNSurvivesReopen) {
    SqlitePreferences(path()).setFloat("G_Sound", std::numeric_limits<float>::quiet_NaN());
    SqlitePreferences reopened(path());
    EXPECT_TRUE(std::isnan(reopened.getFloat("G_Sound")));
    EXPECT_FALSE(log_.sink.hasEngineProblems());
}

TEST_F(SqlitePreferencesTest, CreatesMissingDirectories) {
    std::string nested = dir_.file("a/b/prefs.sqlite");
    SqlitePreferences(nested).setInt("Cash", 3);
    EXPECT_TRUE(fs::is_regular_file(nested));
    EXPECT_EQ(SqlitePreferences(nested).getInt("Cash"), 3);
    EXPECT_FALSE(log_.sink.hasEngineProblems());
}

TEST_F(SqlitePreferencesTest, WritesSurviveSigkillRightAfterTheyReturn) {
    SqlitePreferences(path()).setInt("Cash", 1);

    test::ChildResult child = test::runInChild([this] {
        SqlitePreferences prefs(path());
        for (int level = 1; level <= 200; ++level)
            prefs.setInt("Level_Number01", level);
        prefs.setFloat("G_Music", 0.75f);
        prefs.setInt("Cash", 2);
        prefs.deleteKey("Missing");
        prefs.setInt("ConsentPanel", 1);
        raise(SIGKILL);
        return std::string("still alive after SIGKILL");
    });
    ASSERT_TRUE(WIFSIGNALED(child.status)) << child.report;
    ASSERT_EQ(WTERMSIG(child.status), SIGKILL);
    // The killed process never checkpointed: the values live only in the WAL.
    EXPECT_TRUE(fs::exists(path() + "-wal"));

    SqlitePreferences reopened(path());
    EXPECT_EQ(reopened.getInt("Level_Number01"), 200);
    EXPECT_EQ(reopened.getFloat("G_Music"), 0.75f);
    EXPECT_EQ(reopened.getInt("Cash"), 2);
    EXPECT_EQ(reopened.getInt("ConsentPanel"), 1);
    EXPECT_FALSE(log_.sink.hasEngineProblems());
}

// The file size limit makes every write that grows the WAL fail, as a full disk would.
std::string writeWhileTheDiskIsFull(const std::string& path) {
    std::signal(SIGXFSZ, SIG_IGN);
    test::LogCapture log;
    SqlitePreferences prefs(path);
    prefs.setInt("before", 1);
    rlimit normal{};
    getrlimit(RLIMIT_FSIZE, &normal);
    rlimit full = normal;
    full.rlim_cur = fs::file_size(path + "-wal");
    setrlimit(RLIMIT_FSIZE, &full);

    prefs.setInt("during", 2);
    prefs.setFloat("G_Sound", 0.5f);
    prefs.deleteKey("before");
    if (prefs.getInt("during") != 2 || prefs.getFloat("G_Sound") != 0.5f || prefs.hasKey("before"))
        return "values written while the disk was full are not kept in memory";
    if (log.errors().size() != 1)
        return "expected one error line, got " + std::to_string(log.errors().size());

    setrlimit(RLIMIT_FSIZE, &normal);
    prefs.setInt("after", 3);
    if (log.errors().size() != 1) return "the write after the disk recovered logged an error";
    return {};
}

TEST_F(SqlitePreferencesTest, FailedWritesStayInMemoryAndAreStoredLater) {
    test::ChildResult child = test::runInChild([this] { return writeWhileTheDiskIsFull(path()); });
    ASSERT_TRUE(child.exitedCleanly()) << child.report;

    SqlitePreferences reopened(path());
    EXPECT_FALSE(reopened.hasKey("before"));
    EXPECT_EQ(reopened.getInt("during"), 2);
    EXPECT_EQ(reopened.getFloat("G_Sound"), 0.5f);
    EXPECT_EQ(reopened.getInt("after"), 3);
    EXPECT_FALSE(log_.sink.hasEngineProblems());
}

TEST_F(SqlitePreferencesTest, UnwritableDirectoryKeepsValuesInMemory) {
    fs::create_directory(dir_.file("locked"));
    fs::permissions(dir_.file("locked"), fs::perms::owner_read | fs::perms::owner_exec |
                                             fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
    const std::string lockedPath = dir_.file("locked/prefs.sqlite");
    fs::permissions(dir_.path(), fs::perms::all);

    test::ChildResult child = test::runInChild(
        [&] {
            test::LogCapture log;
            SqlitePreferences prefs(lockedPath);
            prefs.setInt("Cash", 5);
            if (prefs.persists()) return std::string("claims to persist");
            if (prefs.getInt("Cash") != 5) return std::string("value lost");
            if (log.errors().size() != 1)
                return "expected one error line, got " + std::to_string(log.errors().size());
            if (log.errors()[0].find(lockedPath) == std::string::npos)
                return "error line does not name the path: " + log.errors()[0];
            return std::string();
        },
        true);
    EXPECT_TRUE(child.exitedCleanly()) << child.report;
    EXPECT_FALSE(fs::exists(lockedPath));
}

} // namespace
} // namespace bf

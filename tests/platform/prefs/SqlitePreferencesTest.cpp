/*
 * Checks that int and float preferences written through a store reach its SQLite file, and that a
 * write which cannot be stored stays readable in memory and is reported. Most tests follow one
 * path: write through one store, end it by its destructor or by killing its process, then open a
 * second store on the same path and compare. Tests that change process-wide state or kill the
 * process do so in a forked child, which reports back through its exit status and a pipe. Log
 * lines are counted as strictly as values, since one lasting failure may log one error and not one
 * per write.
 */
#include "PrefsTestSupport.h"
#include "ProbeVfs.h"

#include "platform/core/World.h"
#include "platform/prefs/SqlitePreferences.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace bf {
namespace {

namespace fs = std::filesystem;

// The alternative held decides which setter and getter are used: 3 makes an int entry, 0.35f a
// float entry.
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

// Besides the value, this checks that the stored type is kept: reading a key through the other
// type's getter must give the default back. The default -999 serves as the sentinel, so no entry
// may use it as its value. A failed ASSERT here leaves only this helper, and the calling test goes
// on to its next entry.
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
    // INT_MIN is written as -2147483647 - 1 because 2147483648 does not fit an int, so negating it
    // would give a wider type. The two Switched keys are first stored with the opposite type
    // below, and must come back with the type and value written last.
    const std::vector<Entry> final = {
        {"EquipedItem", 3},        {"Level_Number04", 9},     {"levels_Bike40_8", 1},
        {"BuyItem_3", 1},          {"G_Sound", 0.35f},        {"G_Music", -0.0f},
        {"ConsentSet", 0},         {"Cash", -2147483647 - 1}, {"Privacy", 2147483647},
        {"SwitchedToFloat", 1.5f}, {"SwitchedToInt", 4},
    };
    {
        // The inner scope ends this store before the next one opens, so what is read back comes
        // from the file and not from this object.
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
    // -0.0f compares equal to 0.0f, so expectHolds would miss a lost sign. The positive default
    // makes a missing key fail as well.
    EXPECT_TRUE(std::signbit(reopened.getFloat("G_Music", 1.0f)));
    EXPECT_FALSE(log_.sink.hasEngineProblems());
}

TEST_F(SqlitePreferencesTest, NaNSurvivesReopen) {
    // The temporary store is destroyed at the semicolon, so it has closed before the reopening.
    // NaN needs a test of its own for two reasons: it is unequal even to itself, and SQLite turns
    // a NaN bound as a real into NULL.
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
    // This store is closed before the fork, as a SQLite connection must not be carried into a
    // child process.
    SqlitePreferences(path()).setInt("Cash", 1);

    test::ChildResult child = test::runInChild([this] {
        SqlitePreferences prefs(path());
        for (int level = 1; level <= 200; ++level)
            prefs.setInt("Level_Number01", level);
        prefs.setFloat("G_Music", 0.75f);
        prefs.setInt("Cash", 2);
        // Deleting a key that was never set must not upset the writes before and after it.
        prefs.deleteKey("Missing");
        prefs.setInt("ConsentPanel", 1);
        // SIGKILL cannot be caught, so no destructor runs and nothing is closed. Whatever the next
        // store finds was handed to the system before each setter returned.
        raise(SIGKILL);
        return std::string("still alive after SIGKILL");
    });
    // A child that outlived the signal would have exited with status 1 and its report, which this
    // tells apart from a death by signal.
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
    // By default SIGXFSZ ends the process. With the signal ignored, a write beyond the limit fails
    // with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    test::LogCapture log;
    SqlitePreferences prefs(path);
    // This write goes through, so the WAL exists and has a size to take as the limit. It also
    // gives the later delete a stored row to remove.
    prefs.setInt("before", 1);
    rlimit normal{};
    getrlimit(RLIMIT_FSIZE, &normal);
    rlimit full = normal;
    // With the soft limit at the WAL's present size, even one more byte is refused. The hard limit
    // is left alone, so the soft one can be raised again below without privileges.
    full.rlim_cur = fs::file_size(path + "-wal");
    setrlimit(RLIMIT_FSIZE, &full);

    prefs.setInt("during", 2);
    prefs.setFloat("G_Sound", 0.5f);
    prefs.deleteKey("before");
    if (prefs.getInt("during") != 2 || prefs.getFloat("G_Sound") != 0.5f || prefs.hasKey("before"))
        return "values written while the disk was full are not kept in memory";
    // Two sets and one delete have failed by now, yet they count as one outage with one line.
    if (log.errors().size() != 1)
        return "expected one error line, got " + std::to_string(log.errors().size());

    setrlimit(RLIMIT_FSIZE, &normal);
    prefs.setInt("after", 3);
    if (log.errors().size() != 1) return "the write after the disk recovered logged an error";
    return {};
}

TEST_F(SqlitePreferencesTest, FailedWritesStayInMemoryAndAreStoredLater) {
    // The file size limit and the signal setting hold for a whole process, so a child takes them
    // on and the test runner keeps its own.
    test::ChildResult child = test::runInChild([this] { return writeWhileTheDiskIsFull(path()); });
    ASSERT_TRUE(child.exitedCleanly()) << child.report;

    // The missing "before" shows that the failed delete was stored later too, not only the failed
    // sets.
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
    // mkdtemp makes the directory for its owner alone. Opening it lets the unprivileged child pass
    // through, so that the locked directory is what stops it.
    fs::permissions(dir_.path(), fs::perms::all);

    test::ChildResult child = test::runInChild(
        [&] {
            test::LogCapture log;
            SqlitePreferences prefs(lockedPath);
            prefs.setInt("Cash", 5);
            if (prefs.persists()) return std::string("claims to persist");
            if (prefs.getInt("Cash") != 5) return std::string("value lost");
            // The single error belongs to the failed opening; the setInt after it must add none.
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

TEST_F(SqlitePreferencesTest, EveryCommitWaitsForTheDisk) {
    // A commit that returned must survive a power cut, so each one flushes its journal.
    struct Case {
        bool sharedMemory;
        const char* warning; // a word of the warning line, or null for none
    };
    for (Case c : {Case{true, nullptr}, Case{false, "slower"}}) {
        // The order of these objects matters. The probe must be the default file system before the
        // store opens its file, and as locals die in reverse, the store closes while the probe and
        // its method tables still exist.
        test::ScratchDir dir;
        test::LogCapture log;
        test::ProbeVfs vfs(c.sharedMemory);
        SqlitePreferences prefs(dir.file("prefs.sqlite"));
        ASSERT_TRUE(prefs.persists());
        // Drops the flushes made while opening, so that only those of the 20 writes count.
        vfs.resetSyncs();
        for (int level = 1; level <= 20; ++level)
            prefs.setInt("Level_Number01", level);
        EXPECT_GE(vfs.syncs(), 20) << "shared memory " << c.sharedMemory;

        std::vector<std::string> warnings;
        for (const LogLine& line : log.sink.lines) {
            if (line.level == LogLevel::Warning) warnings.push_back(line.text);
        }
        if (c.warning) {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
            EXPECT_NE(warnings[0].find("WAL"), std::string::npos) << warnings[0];
        } else {
            EXPECT_TRUE(warnings.empty());
        }
    }
}

// Another connection that holds the write lock until told to let go.
class LockHolder {
  public:
    explicit LockHolder(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the
        // first write.
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~LockHolder() {
        release();
        sqlite3_close(db_);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    void release() {
        // Autocommit is off only inside a transaction, so a second release, such as the
        // destructor's, does nothing.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }

  private:
    sqlite3* db_ = nullptr;
};

TEST_F(SqlitePreferencesTest, WriteBlockedByAnotherConnectionIsStoredByALaterFrame) {
    World world;
    CaptureSink sink;
    world.log().addSink(&sink);
    world.setPrefs(std::make_unique<SqlitePreferences>(path()));
    {
        // The store above has already opened the file, so its own setup does not run into this
        // lock.
        LockHolder holder(path());
        world.prefs().setInt("Level_Number01", 4);
        EXPECT_EQ(world.prefs().getInt("Level_Number01"), 4);
        world.frame();
        world.frame();
        // A second store sees only what the file holds, which proves that the value read above
        // came from memory.
        EXPECT_FALSE(SqlitePreferences(path()).hasKey("Level_Number01"));
    }
    world.frame();
    EXPECT_EQ(SqlitePreferences(path()).getInt("Level_Number01"), 4);
    int errors = 0;
    for (const LogLine& line : sink.lines)
        errors += line.level == LogLevel::Error;
    EXPECT_EQ(errors, 1);
}

TEST_F(SqlitePreferencesTest, ClosingWaitsForALockHeldByAnotherConnection) {
    struct Case {
        int holdMs;  // how long the lock is held after the store starts closing
        bool stored; // whether the value reaches the file
    };
    // The two times lie on either side of a wait of about five seconds: 800 ms ends within it,
    // 5600 ms after it.
    for (Case c : {Case{800, true}, Case{5600, false}}) {
        test::ScratchDir dir;
        const std::string file = dir.file("prefs.sqlite");
        test::LogCapture log;
        auto prefs = std::make_unique<SqlitePreferences>(file);
        LockHolder holder(file);
        prefs->setInt("Level_Number01", 6);
        prefs->setFloat("G_Music", 0.5f);
        std::thread releaser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.holdMs));
            holder.release();
        });
        const auto start = std::chrono::steady_clock::now();
        prefs.reset();
        const auto waited = std::chrono::steady_clock::now() - start;
        // Joining first means the lock is gone before the file is reopened, also in the case where
        // closing gave up.
        releaser.join();

        SqlitePreferences reopened(file);
        EXPECT_EQ(reopened.hasKey("Level_Number01"), c.stored) << c.holdMs;
        EXPECT_EQ(reopened.hasKey("G_Music"), c.stored) << c.holdMs;
        std::vector<std::string> errors = log.errors();
        // The first error comes from the blocked write. When closing gives up, a second one must
        // name both lost keys.
        ASSERT_EQ(errors.size(), c.stored ? 1u : 2u) << c.holdMs;
        if (!c.stored) {
            EXPECT_GE(waited, std::chrono::milliseconds(4900));
            EXPECT_NE(errors[1].find("\"Level_Number01\""), std::string::npos) << errors[1];
            EXPECT_NE(errors[1].find("\"G_Music\""), std::string::npos) << errors[1];
        }
    }
}

} // namespace
} // namespace bf

// A file that is not a sound store of ours is moved aside, never changed, and reported in
// one engine error line; play goes on with an empty store at the same path.
#include "PrefsTestSupport.h"

#include "platform/prefs/SqlitePreferences.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace bf {
namespace {

namespace fs = std::filesystem;

// A failed statement is recorded with SQLite's message, but the helper returns normally. The
// message is allocated by SQLite and has to go back through sqlite3_free, which accepts null.
void exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
}

// Opens the file or creates it, so the same helper builds foreign databases and alters a store
// that makeFullStore has written. A failed ASSERT leaves only this helper, not the test that
// called it.
void makeDatabase(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    exec(db, sql);
    sqlite3_close(db);
}

// Returns -1 when the file or the table cannot be read, so that failure is not mistaken for an
// empty table.
long long countRows(const std::string& path, const std::string& table) {
    sqlite3* db = nullptr;
    long long count = -1;
    // Without the create flag a missing file is an error instead of a new empty database. Write
    // access lets SQLite roll back a hot journal, which one of the tests below counts on.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        std::string sql = "SELECT count(*) FROM " + table;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    // Also needed after a failed open, since SQLite usually hands out a handle even then.
    sqlite3_close(db);
    return count;
}

// A store of ours with enough keys to span many pages.
void makeFullStore(const std::string& path) {
    // The store closes when this function returns, so callers can cut or patch the file straight
    // away.
    SqlitePreferences prefs(path);
    for (int i = 0; i < 2000; ++i)
        prefs.setInt("levels_Bike10_" + std::to_string(i), 1);
}

void truncateTo(const std::string& path, std::uintmax_t size) {
    fs::resize_file(path, size);
}

// One way to spoil the file. make must leave a file at the path it is given, and name becomes part
// of the test's name, so it may hold only letters, digits and underscores.
struct Damage {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* problem; // a word the error line must contain
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

const Damage kDamages[] = {
    {"TruncatedToHalf",
     [](const std::string& path) {
         makeFullStore(path);
         truncateTo(path, fs::file_size(path) / 2);
     },
     "damaged"},
    {"TruncatedToOnePage",
     [](const std::string& path) {
         makeFullStore(path);
         // 4096 bytes is SQLite's default page size: the header survives whole, but the pages it
         // counts on are gone.
         truncateTo(path, 4096);
     },
     "damaged"},
    {"TruncatedInsideTheHeader",
     [](const std::string& path) {
         makeFullStore(path);
         // The SQLite header is 100 bytes long, so this cut falls inside it.
         truncateTo(path, 60);
     },
     "damaged"},
    {"RandomBytes",
     [](const std::string& path) {
         // A fixed seed gives the same bytes in every run.
         std::mt19937 random(42);
         std::string bytes(8192, '\0');
         for (char& c : bytes)
             c = static_cast<char>(random());
         test::writeBytes(path, bytes);
     },
     "not a SQLite database"},
    {"Text", [](const std::string& path) { test::writeBytes(path, "Cash=100\nSound=1\n"); },
     "not a SQLite database"},
    {"ForeignDatabase",
     [](const std::string& path) {
         makeDatabase(path, "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('x');");
     },
     "another program"},
    {"ForeignApplicationIdWithOurTable",
     [](const std::string& path) {
         // The table has our name and columns and the version is 1, so the application id alone
         // must mark the file as foreign.
         makeDatabase(path, "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind TEXT, value);"
                            "INSERT INTO prefs VALUES ('Cash', 'int', 5);"
                            "PRAGMA application_id = 1234; PRAGMA user_version = 1;");
     },
     "another program"},
    {"UnknownLayoutVersion",
     [](const std::string& path) {
         makeFullStore(path);
         // Only the version changes. The application id is still ours, so the report must speak of
         // the layout and not of another program.
         makeDatabase(path, "PRAGMA user_version = 2;");
     },
     "layout"},
    {"OurIdsWithoutTheKindColumn",
     [](const std::string& path) {
         // The reverse of the foreign id case: both numbers are right, and the missing column has
         // to be noticed from the table itself.
         makeDatabase(path, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value);"
                            "INSERT INTO prefs VALUES ('Cash', 5);"
                            "PRAGMA application_id = " +
                                std::to_string(prefsfile::kApplicationId) +
                                "; PRAGMA user_version = 1;");
     },
     "layout"},
    {"OurTableWithAnUnknownFunctionInACheck",
     [](const std::string& path) {
         makeFullStore(path);
         // With writable_schema on, SQLite lets the stored table text be edited directly. The
         // check then calls a function that does not exist, while the ids and the columns still
         // look right.
         makeDatabase(path, "PRAGMA journal_mode = DELETE; PRAGMA writable_schema = ON;"
                            "UPDATE sqlite_schema SET sql = replace(sql, 'typeof', 'tyqeof');");
     },
     "layout"},
    {"UnsupportedSchemaFormat",
     [](const std::string& path) {
         // Journal mode DELETE keeps the whole database in the main file, which matters here
         // because the bytes of that file are patched next.
         makeDatabase(path, "PRAGMA journal_mode = DELETE; PRAGMA application_id = " +
                                std::to_string(prefsfile::kApplicationId) +
                                "; PRAGMA user_version = 1;" + prefsfile::kCreateTable + ";");
         // SQLite keeps this number as four big-endian bytes at offset 44, so byte 47 is the
         // lowest. The formats it knows run from 1 to 4.
         std::string bytes = test::readBytes(path);
         bytes[47] = 61; // the schema format number, past what SQLite reads
         test::writeBytes(path, bytes);
     },
     "cannot be read"},
    {"SchemaThatRunsSqliteOutOfMemory",
     [](const std::string& path) {
         // Found by fuzzing; made ours by its version number.
         std::string bytes = test::readBytes(
             BF_SOURCE_DIR "/fuzz/corpus/prefs_file/schema_that_runs_out_of_memory.sqlite");
         // Makes sure that byte 63 exists, and fails here if the sample could not be read.
         ASSERT_GT(bytes.size(), 64u);
         bytes[63] = 1; // user_version
         test::writeBytes(path, bytes);
     },
     "cannot be read"},
    {"HeaderThatForbidsWriting",
     [](const std::string& path) {
         makeFullStore(path);
         // Leaving WAL mode sets the write and read versions in the header to 1. Only the write
         // version at offset 18 is then raised; the read version at 19 stays, so SQLite can still
         // open the file for reading.
         makeDatabase(path, "PRAGMA journal_mode = DELETE;");
         std::string bytes = test::readBytes(path);
         bytes[18] = 3; // the write format version: past it, SQLite only reads the file
         test::writeBytes(path, bytes);
     },
     "forbids writing"},
    {"OurIdsWithoutThePrefsTable",
     [](const std::string& path) {
         makeDatabase(path, "CREATE TABLE other (n INTEGER);"
                            "PRAGMA application_id = " +
                                std::to_string(prefsfile::kApplicationId) +
                                "; PRAGMA user_version = 1;");
     },
     "layout"},
};

class PrefsRecovery : public testing::TestWithParam<Damage> {
  protected:
    std::string path() const { return dir_.file("prefs.sqlite"); }

    // The one moved-aside main file; its companions (-wal, -shm) are not counted.
    std::vector<std::string> movedFiles() const {
        // Because companions are skipped, a size of 1 means one moved database, whether or not a
        // -wal or a journal went with it.
        std::vector<std::string> out;
        for (const std::string& name :
             test::entriesStartingWith(dir_.path(), "prefs.sqlite.bad-")) {
            if (name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal"))
                continue;
            out.push_back(dir_.file(name));
        }
        return out;
    }

    // One error line naming the path, the problem and where the file went.
    void expectOneReport(const test::LogCapture& log, const std::string& moved,
                         const std::string& problem) {
        std::vector<std::string> errors = log.errors();
        ASSERT_EQ(errors.size(), 1u);
        // The space after the path matters: the moved file's name starts with the same path but
        // goes on with ".bad-", so it cannot satisfy this check by itself.
        EXPECT_NE(errors[0].find(path() + " "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(problem), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(moved), std::string::npos) << errors[0];
    }

    // The fresh store at the original path is empty and keeps what is written to it.
    void expectWorkingEmptyStore(SqlitePreferences& prefs) {
        EXPECT_TRUE(prefs.persists());
        // These two keys are the ones most of the damaged files held, so finding either would mean
        // that old content came through.
        EXPECT_FALSE(prefs.hasKey("levels_Bike10_0"));
        EXPECT_FALSE(prefs.hasKey("Cash"));
        prefs.setInt("Cash", 11);
        // Covers the second opening alone: a file just made by the store must be accepted without
        // a new report.
        test::LogCapture quiet;
        SqlitePreferences reopened(path());
        EXPECT_EQ(reopened.getInt("Cash"), 11);
        EXPECT_FALSE(quiet.sink.hasEngineProblems());
    }

    test::ScratchDir dir_;
};

TEST_P(PrefsRecovery, MovesTheFileAsideUnchangedAndStartsEmpty) {
    GetParam().make(path());
    // Read before the store opens the file, so that the moved copy can be compared byte for byte
    // with what was there.
    const std::string original = test::readBytes(path());

    // Started after the damage is done, so nothing logged while the file was being made counts
    // towards the one error.
    test::LogCapture log;
    SqlitePreferences prefs(path());

    std::vector<std::string> moved = movedFiles();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(test::readBytes(moved[0]), original);
    expectOneReport(log, moved[0], GetParam().problem);
    expectWorkingEmptyStore(prefs);
}

INSTANTIATE_TEST_SUITE_P(Damages, PrefsRecovery, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) {
                             return info.param.name;
                         });

// The TEST_F cases share this fixture but run without a parameter, so they must not call
// GetParam().
TEST_F(PrefsRecovery, DirectoryAtThePathIsLeftAloneAndPlayGoesOnInMemory) {
    fs::create_directory(path());
    // A file inside shows whether the directory was moved, emptied or replaced.
    test::writeBytes(path() + "/inside.txt", "kept");

    test::LogCapture log;
    SqlitePreferences prefs(path());

    EXPECT_TRUE(movedFiles().empty());
    EXPECT_EQ(test::readBytes(path() + "/inside.txt"), "kept");
    std::vector<std::string> errors = log.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("directory"), std::string::npos) << errors[0];
    // The store admits that it keeps nothing on disk, yet still gives back what is set while it
    // lives.
    EXPECT_FALSE(prefs.persists());
    prefs.setInt("Cash", 3);
    EXPECT_EQ(prefs.getInt("Cash"), 3);
}

TEST_F(PrefsRecovery, ForeignDatabaseTakesItsUncommittedWalAlong) {
    // A killed writer leaves the foreign rows only in its -wal.
    test::ChildResult child = test::runInChild([this] {
        sqlite3* db = nullptr;
        sqlite3_open(path().c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode = WAL; CREATE TABLE scores (n INTEGER);"
                     "INSERT INTO scores VALUES (1), (2), (3);",
                     nullptr, nullptr, nullptr);
        // SIGKILL ends the process without closing the database. A normal close would copy the
        // rows into the main file and delete the -wal.
        raise(SIGKILL);
        return std::string("still alive after SIGKILL");
    });
    ASSERT_TRUE(WIFSIGNALED(child.status)) << child.report;
    ASSERT_TRUE(fs::exists(path() + "-wal"));
    const std::string wal = test::readBytes(path() + "-wal");

    test::LogCapture log;
    SqlitePreferences prefs(path());

    std::vector<std::string> moved = movedFiles();
    ASSERT_EQ(moved.size(), 1u);
    expectOneReport(log, moved[0], "another program");
    // Compared before the rows are counted, because countRows opens the database, and closing the
    // last connection may fold the -wal in and delete it.
    EXPECT_EQ(test::readBytes(moved[0] + "-wal"), wal);
    // SQLite looks for the -wal under the main file's name with that suffix, so the three rows are
    // found only if both files were moved to matching names.
    EXPECT_EQ(countRows(moved[0], "scores"), 3);
    expectWorkingEmptyStore(prefs);
}

TEST_F(PrefsRecovery, FileWithoutPermissionIsMovedAside) {
    test::writeBytes(path(), "unreadable");
    // Renaming needs write access to the directory, not to the file, so a file that cannot be read
    // can still be moved aside.
    fs::permissions(path(), fs::perms::none);
    fs::permissions(dir_.path(), fs::perms::all);

    // The checks run in another process, where a failed EXPECT would not reach this test. Each
    // failure is therefore returned as text, which the parent prints from the report.
    test::ChildResult child = test::runInChild(
        [this] {
            test::LogCapture log;
            SqlitePreferences prefs(path());
            std::vector<std::string> moved = movedFiles();
            if (moved.size() != 1) return std::string("expected one moved file");
            if (log.errors().size() != 1) return std::string("expected one error line");
            if (log.errors()[0].find(moved[0]) == std::string::npos)
                return "error line does not name the moved file: " + log.errors()[0];
            prefs.setInt("Cash", 2);
            // A second store on the same path must read the value back, which shows that it is in
            // the file and not just in memory.
            if (!prefs.persists() || SqlitePreferences(path()).getInt("Cash") != 2)
                return std::string("fresh store does not persist");
            return std::string();
        },
        true);
    ASSERT_TRUE(child.exitedCleanly()) << child.report;
    std::vector<std::string> moved = movedFiles();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(test::readBytes(moved[0]), "unreadable");
}

TEST_F(PrefsRecovery, BadFileThatCannotBeMovedIsLeftUntouched) {
    test::writeBytes(path(), "garbage that must survive");
    // Without write permission on the directory, files in it can be reached but not renamed or
    // created. The file itself is opened to everyone below, so that the directory is the only
    // obstacle.
    fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(path(), fs::perms::all);

    test::ChildResult child = test::runInChild(
        [this] {
            test::LogCapture log;
            SqlitePreferences prefs(path());
            prefs.setInt("Cash", 2);
            // The file can be neither used nor moved, so the store has to run in memory and say
            // so, with a single error line.
            if (prefs.persists()) return std::string("claims to persist");
            if (prefs.getInt("Cash") != 2) return std::string("value lost");
            if (log.errors().size() != 1) return std::string("expected one error line");
            return std::string();
        },
        true);
    // Restored before the ASSERT, which may leave the test early, so the directory is writable
    // again either way.
    fs::permissions(dir_.path(), fs::perms::owner_all);
    ASSERT_TRUE(child.exitedCleanly()) << child.report;
    EXPECT_EQ(test::readBytes(path()), "garbage that must survive");
    EXPECT_TRUE(movedFiles().empty());
}

// An empty file holds nothing to lose, so it is used in place and noted as information, not as a
// problem.
TEST_F(PrefsRecovery, EmptyFileBecomesAnEmptyStoreWithAnInfoLine) {
    test::writeBytes(path(), "");
    test::LogCapture log;
    SqlitePreferences prefs(path());
    EXPECT_TRUE(movedFiles().empty());
    EXPECT_FALSE(log.sink.hasEngineProblems());
    std::vector<std::string> infos = log.sink.texts(LogChannel::Engine);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_NE(infos[0].find(path() + " "), std::string::npos) << infos[0];
    EXPECT_NE(infos[0].find("empty file"), std::string::npos) << infos[0];
    expectWorkingEmptyStore(prefs);
}

// Writes a transaction too big for a two-page cache, so pages reach the file before the
// commit, then dies: the file is left with a hot rollback journal.
void killMidTransaction(const std::string& path, const std::string& setup) {
    // The setup text runs inside the open transaction, so a table created there is as uncommitted
    // as the rows. The 500 inserts need far more than the two cached pages, which forces SQLite to
    // write some out early.
    test::ChildResult child = test::runInChild([&] {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        std::string sql = "PRAGMA cache_size = 2; BEGIN IMMEDIATE;" + setup;
        for (int i = 0; i < 500; ++i)
            sql += "INSERT INTO prefs VALUES ('k" + std::to_string(i) + "', 'int', 1);";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        raise(SIGKILL);
        return std::string("still alive after SIGKILL");
    });
    ASSERT_TRUE(WIFSIGNALED(child.status)) << child.report;
    // Without a journal and a main file that has content, there would be nothing to roll back, and
    // the tests built on this state would prove nothing.
    ASSERT_TRUE(fs::exists(path + "-journal"));
    ASSERT_GT(fs::file_size(path), 0u);
}

TEST_F(PrefsRecovery, KillDuringFirstCreationIsRolledBackAndTheStoreWorks) {
    // The table and the id were never committed, so the rollback leaves a database without
    // content. It must be taken over in place and not treated as foreign or damaged.
    killMidTransaction(path(), "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind TEXT, value);"
                               "PRAGMA application_id = " +
                                   std::to_string(prefsfile::kApplicationId) + ";");
    test::LogCapture log;
    SqlitePreferences prefs(path());
    EXPECT_TRUE(movedFiles().empty());
    EXPECT_FALSE(log.sink.hasEngineProblems()) << log.errors().size();
    // The journal may be gone or left behind empty. Testing for existence first matters, since
    // file_size throws for a missing file.
    EXPECT_FALSE(fs::exists(path() + "-journal") && fs::file_size(path() + "-journal") > 0);
    expectWorkingEmptyStore(prefs);
}

TEST_F(PrefsRecovery, ForeignDatabaseWithAHotJournalIsMovedAsideWithIt) {
    makeDatabase(path(), "PRAGMA journal_mode = DELETE; PRAGMA application_id = 1234;"
                         "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind TEXT, value);"
                         "INSERT INTO prefs VALUES ('theirs', 'int', 7);");
    // The table is already there with one committed row, so no setup is needed. The inserts that
    // follow are cut off before their commit.
    killMidTransaction(path(), "");

    test::LogCapture log;
    SqlitePreferences prefs(path());
    std::vector<std::string> moved = movedFiles();
    ASSERT_EQ(moved.size(), 1u);
    expectOneReport(log, moved[0], "another program");
    // Checked before countRows, which opens the database and so makes SQLite roll back and finish
    // with the journal. Had it stayed behind, the moved file would keep its half-written pages
    // with nothing to undo them.
    EXPECT_TRUE(fs::exists(moved[0] + "-journal"));
    // Rolled back where it now lives, the foreign file holds its committed row alone.
    EXPECT_EQ(countRows(moved[0], "prefs"), 1);
    expectWorkingEmptyStore(prefs);
}

} // namespace
} // namespace bf

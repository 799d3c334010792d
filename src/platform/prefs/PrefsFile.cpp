// Inspection opens the file read-only: a foreign database must not be switched to WAL, have
// its hot journal rolled back or gain a schema before we know it is not ours. The one
// exception is a hot journal left by a kill during our own first creation: a read-only
// connection cannot roll it back, so when nothing in the header names another program the
// file is opened read-write once to finish the rollback. Only damage, foreignness and
// missing permissions count as Bad; a locked file or an I/O error says nothing about the
// file itself, so it is left where it is.
#include "platform/prefs/PrefsFile.h"

#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace bf::prefsfile {

namespace fs = std::filesystem;

// value has no declared type on purpose: any type name gives the column an affinity, and a
// numeric one would turn the float 2.0 into the integer 2.
const char* const kCreateTable = R"sql(CREATE TABLE prefs (
    key   TEXT NOT NULL PRIMARY KEY,
    kind  TEXT NOT NULL CHECK (kind IN ('int', 'float')),
    value CHECK ((kind = 'int' AND typeof(value) = 'integer'
                  AND value BETWEEN -2147483648 AND 2147483647)
              OR (kind = 'float' AND typeof(value) IN ('real', 'null')))
) WITHOUT ROWID)sql";

namespace {

constexpr int kBusyTimeoutMs = 2000;

FileCheck bad(std::string problem) {
    return {FileState::Bad, std::move(problem)};
}
FileCheck unavailable(std::string problem) {
    return {FileState::Unavailable, std::move(problem)};
}

// A failed read of the header or the schema: damage, or a format SQLite cannot read, moves
// the file aside; anything else (busy, I/O) does not.
FileCheck sqliteFailure(sqlite3* db, int rc) {
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    int primary = rc & 0xff;
    if (primary == SQLITE_NOTADB) return bad("it is not a SQLite database (" + message + ")");
    if (primary == SQLITE_CORRUPT) return bad("it is damaged (" + message + ")");
    // A store is a few pages: running out of memory reading one means its header or
    // schema asks for something absurd, not that the machine is short of memory.
    if (primary == SQLITE_ERROR || primary == SQLITE_FORMAT || primary == SQLITE_NOMEM ||
        primary == SQLITE_TOOBIG)
        return bad("it cannot be read (" + message + ")");
    return unavailable(message);
}

// Runs a one-row, one-column query. Returns SQLITE_ROW with the value set, or the error.
int queryInt(sqlite3* db, const char* sql, long long& value) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    return rc;
}

// The first line quick_check reports, "ok" for a sound file; empty with rc set on failure.
std::string quickCheck(sqlite3* db, int& rc) {
    sqlite3_stmt* statement = nullptr;
    std::string result;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            result = text ? reinterpret_cast<const char*>(text) : "";
        }
    }
    sqlite3_finalize(statement);
    return result;
}

// Whether the schema is exactly our one table; rc is set when it cannot be read.
bool ourLayout(sqlite3* db, int& rc) {
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &statement,
                            nullptr);
    int rows = 0;
    bool same = true;
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        ++rows;
        auto column = [statement](int i) {
            const unsigned char* text = sqlite3_column_text(statement, i);
            return std::string(text ? reinterpret_cast<const char*>(text) : "");
        };
        same = same && column(0) == "table" && column(1) == "prefs" && column(2) == kCreateTable;
        rc = SQLITE_OK;
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    sqlite3_finalize(statement);
    return rows == 1 && same;
}

// A hot journal cannot be rolled back through a read-only connection.
bool needsRollback(sqlite3* db, int rc) {
    return (rc & 0xff) == SQLITE_READONLY &&
           sqlite3_extended_errcode(db) == SQLITE_READONLY_ROLLBACK;
}

// Whether the header leaves the file ours to roll back: too short to name anyone, all zero
// (a first creation killed before page 1 reached the disk), or a SQLite header with our
// application id or none.
bool mayRollBack(const std::string& path) {
    std::array<unsigned char, 100> header{};
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    if (in.gcount() < static_cast<std::streamsize>(header.size())) return true;
    bool allZero = true;
    for (unsigned char byte : header)
        allZero = allZero && byte == 0;
    if (allZero) return true;
    if (std::memcmp(header.data(), "SQLite format 3", 16) != 0) return false;
    // The application id sits big-endian at offset 68.
    std::uint32_t id = (std::uint32_t{header[68]} << 24) | (std::uint32_t{header[69]} << 16) |
                       (std::uint32_t{header[70]} << 8) | std::uint32_t{header[71]};
    return id == 0 || id == static_cast<std::uint32_t>(kApplicationId);
}

FileCheck inspectDatabase(sqlite3* db, bool& rollbackNeeded) {
    long long applicationId = 0;
    long long schemaVersion = 0;
    long long objects = 0;
    int rc = queryInt(db, "PRAGMA application_id", applicationId);
    if (rc != SQLITE_ROW && needsRollback(db, rc)) {
        rollbackNeeded = true;
        return unavailable(sqlite3_errmsg(db));
    }
    if (rc == SQLITE_ROW) rc = queryInt(db, "PRAGMA user_version", schemaVersion);
    if (rc != SQLITE_ROW) return sqliteFailure(db, rc);
    // The header alone settles whose file it is; the schema is read only after that.
    if (applicationId == 0 && schemaVersion == 0) {
        rc = queryInt(db, "SELECT count(*) FROM sqlite_schema", objects);
        if (rc != SQLITE_ROW) return sqliteFailure(db, rc);
        if (objects == 0) return {FileState::Empty, "it is an empty database"};
    }
    if (applicationId != kApplicationId) {
        return bad("it is a SQLite database of another program (application_id " +
                   std::to_string(applicationId) + ")");
    }
    if (schemaVersion != kSchemaVersion) {
        return bad("it has an unknown layout (user_version " + std::to_string(schemaVersion) + ")");
    }
    std::string verdict = quickCheck(db, rc);
    if (rc != SQLITE_ROW) return sqliteFailure(db, rc);
    if (verdict != "ok") return bad("it is damaged (" + verdict + ")");
    bool ours = ourLayout(db, rc);
    if (rc != SQLITE_OK) return sqliteFailure(db, rc);
    if (!ours) return bad("it has an unknown layout (its tables are not the prefs table of ours)");
    return {FileState::Ours, {}};
}

FileCheck inspectWith(const std::string& path, int flags, bool& rollbackNeeded) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    FileCheck check;
    if (rc != SQLITE_OK) {
        check = sqliteFailure(db, rc);
    } else {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        check = inspectDatabase(db, rollbackNeeded);
    }
    sqlite3_close_v2(db);
    return check;
}

std::string utcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// Anything we cannot rule out counts as taken, so a rename never replaces an entry.
bool taken(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

bool anyTaken(const std::string& base) {
    return taken(base) || taken(base + "-wal") || taken(base + "-shm") || taken(base + "-journal");
}

} // namespace

FileCheck inspect(const std::string& path) {
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return {FileState::Missing, {}};
    if (ec) return unavailable(ec.message());
    // A directory is most likely a mistyped path; moving it would hide the user's files.
    if (fs::is_directory(status)) return unavailable("it is a directory, not a file");
    if (!fs::is_regular_file(status)) return bad("it is not a regular file");
    if (::access(path.c_str(), R_OK | W_OK) != 0) {
        int error = errno;
        std::string reason = std::strerror(error);
        if (error == EACCES || error == EPERM) {
            return bad("it cannot be opened for reading and writing (" + reason + ")");
        }
        return unavailable(reason);
    }
    if (fs::file_size(path, ec) == 0 && !ec && !taken(path + "-journal") && !taken(path + "-wal"))
        return {FileState::Empty, "it is an empty file"};

    bool rollbackNeeded = false;
    FileCheck check = inspectWith(path, SQLITE_OPEN_READONLY, rollbackNeeded);
    if (!rollbackNeeded) return check;
    if (!mayRollBack(path)) {
        return bad("it has an unfinished write and its header names another program");
    }
    // The first read through a writable connection rolls the journal back.
    rollbackNeeded = false;
    check = inspectWith(path, SQLITE_OPEN_READWRITE, rollbackNeeded);
    if (rollbackNeeded) return unavailable("its unfinished write could not be rolled back");
    return check;
}

std::optional<std::string> moveAside(const std::string& path, std::string& error) {
    const std::string stem = path + ".bad-" + utcStamp();
    std::string target = stem;
    for (int n = 2; anyTaken(target); ++n)
        target = stem + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    // A stale -wal left beside the path would be replayed into the new store, so the
    // companions travel with the file they belong to.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (!taken(path + suffix)) continue;
        fs::rename(path + suffix, target + suffix, ec);
        if (ec) {
            error = "moved the file to " + target + " but not its " + suffix + " file (" +
                    ec.message() + ")";
            return std::nullopt;
        }
    }
    return target;
}

} // namespace bf::prefsfile

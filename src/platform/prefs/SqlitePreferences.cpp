// Reads are served from cache_, which mirrors the file, so they never touch SQLite. Each
// write updates the cache and then commits one statement before returning.
//
// Durability: WAL with synchronous=FULL, so a commit that returned survives a kill and a
// power loss alike. Where WAL is refused the file falls back to a rollback journal, also
// with synchronous=FULL: same promise, but every commit waits for several disk flushes,
// which the log says once.
//
// A write that fails (disk full, I/O error, another process holding the write lock) leaves
// the value in memory and its key in unsaved_. Every later write and every frame retry all
// unsaved keys in one transaction; the store's end waits a while for a held lock and names
// what it could not store. Only the first failure of a run of failures is logged, so a dead
// disk costs one line, not one per write.
#include "platform/prefs/SqlitePreferences.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <variant>

namespace bf {

namespace fs = std::filesystem;
using prefsfile::FileCheck;
using prefsfile::FileState;

namespace {

// Opening waits this long for a lock; a write waits briefly so that a blip passes unseen,
// and a retry while writes are failing waits not at all, since the next frame tries again.
constexpr int kOpenBusyTimeoutMs = 2000;
constexpr int kWriteBusyTimeoutMs = 100;
constexpr int kRetryBusyTimeoutMs = 0;
// At the end there is no next frame: wait this long for a lock held by someone else.
constexpr int kCloseBusyTimeoutMs = 5000;

// What the opening steps return when they succeed.
FileCheck opened() {
    return {FileState::Ours, {}};
}

std::string schemaSql() {
    return std::string(prefsfile::kCreateTable) + ";" +
           "PRAGMA application_id = " + std::to_string(prefsfile::kApplicationId) + ";" +
           "PRAGMA user_version = " + std::to_string(prefsfile::kSchemaVersion) + ";";
}

// An absolute path is never taken for a "file:" URI, whatever SQLite was built with.
std::string absolutePath(const std::string& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (!ec) return absolute.string();
    return path.starts_with('/') ? path : "./" + path;
}

std::string_view columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

// The value of one row, or nothing when the row holds no int or float we can read.
std::optional<PrefValue> readValue(sqlite3_stmt* row) {
    std::string_view kind = columnText(row, 1);
    int type = sqlite3_column_type(row, 2);
    if (kind == "int" && type == SQLITE_INTEGER) {
        sqlite3_int64 value = sqlite3_column_int64(row, 2);
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            return std::nullopt;
        return PrefValue{static_cast<int>(value)};
    }
    if (kind == "float") {
        // SQLite stores a NaN as NULL.
        if (type == SQLITE_NULL) return PrefValue{std::numeric_limits<float>::quiet_NaN()};
        if (type == SQLITE_FLOAT || type == SQLITE_INTEGER)
            return PrefValue{static_cast<float>(sqlite3_column_double(row, 2))};
    }
    return std::nullopt;
}

} // namespace

void SqlitePreferences::DbCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

void SqlitePreferences::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqlitePreferences::SqlitePreferences(const std::string& path) : path_(absolutePath(path)) {
    const std::string memoryOnly = "; this run's changes are kept in memory only";
    if (path.empty()) {
        engineError("preferences: no store path given" + memoryOnly);
        return;
    }
    std::error_code dirError;
    fs::create_directories(fs::path(path_).parent_path(), dirError);

    FileCheck check = prefsfile::inspect(path_);
    // A file that looked sound may still show damage once its rows are read; it is moved
    // aside like any other bad file, once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (check.state == FileState::Bad) {
            std::string moveError;
            std::optional<std::string> moved = prefsfile::moveAside(path_, moveError);
            std::string head = "preferences: " + path_ + " is not a usable store: " + check.problem;
            if (!moved) {
                engineError(head + "; it could not be moved aside (" + moveError +
                            "), so it is left untouched" + memoryOnly);
                return;
            }
            engineError(head + "; moved it to " + *moved + " and started an empty store");
            check = {FileState::Missing, {}};
        }
        if (check.state == FileState::Empty) {
            engineInfo("preferences: " + path_ + " holds no values yet (" + check.problem +
                       "); starting an empty store");
        }
        if (check.state == FileState::Unavailable) break;
        check = openFile(check.state != FileState::Ours);
        if (check.state != FileState::Bad) break;
        closeFile();
        cache_ = MemoryPreferences{};
    }
    if (check.state != FileState::Ours) {
        closeFile();
        cache_ = MemoryPreferences{};
        std::string reason = check.problem;
        if (dirError) reason += "; creating its directory failed: " + dirError.message();
        engineError("preferences: cannot open " + path_ + " (" + reason + ")" + memoryOnly);
    }
}

SqlitePreferences::~SqlitePreferences() {
    // The report builds strings; running out of memory there must not end the program
    // before the file is closed.
    try {
        if (db_ && !unsaved_.empty()) {
            sqlite3_busy_timeout(db(), kCloseBusyTimeoutMs);
            if (writeUnsaved()) {
                unsaved_.clear();
            } else {
                std::string names;
                for (const std::string& key : unsaved_)
                    names += (names.empty() ? "\"" : ", \"") + key + "\"";
                engineError("preferences: cannot write " + path_ + " (" + lastError_ +
                            "); these keys were not stored: " + names);
            }
        }
    } catch (...) {
    }
    closeFile();
}

FileCheck SqlitePreferences::failure(int rc) const {
    std::string message = db_ ? sqlite3_errmsg(db()) : sqlite3_errstr(rc);
    // Damage found past the inspection counts as Bad; anything else may pass by itself.
    int primary = rc & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR ||
        primary == SQLITE_FORMAT || primary == SQLITE_NOMEM || primary == SQLITE_TOOBIG)
        return {FileState::Bad, "it is damaged (" + message + ")"};
    // The file was checked to be writable, so a plain read-only answer comes from its
    // header; a directory or lock that refuses writing is no fault of the file.
    if (primary == SQLITE_READONLY && db_ && sqlite3_extended_errcode(db()) == SQLITE_READONLY)
        return {FileState::Bad, "its header forbids writing (" + message + ")"};
    return {FileState::Unavailable, message};
}

FileCheck SqlitePreferences::openFile(bool createSchema) {
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(path_.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) return failure(rc);
    sqlite3_busy_timeout(db(), kOpenBusyTimeoutMs);

    FileCheck mode = setJournalMode();
    if (mode.state != FileState::Ours) return mode;
    if (createSchema) {
        std::string sql = "BEGIN IMMEDIATE;" + schemaSql() + "COMMIT;";
        rc = sqlite3_exec(db(), sql.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            FileCheck result = failure(rc);
            if (!sqlite3_get_autocommit(db()))
                sqlite3_exec(db(), "ROLLBACK", nullptr, nullptr, nullptr);
            return result;
        }
    }
    FileCheck loaded = loadValues();
    if (loaded.state != FileState::Ours) return loaded;
    sqlite3_busy_timeout(db(), kWriteBusyTimeoutMs);
    return prepareWrites();
}

FileCheck SqlitePreferences::setJournalMode() {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db(), "PRAGMA journal_mode = WAL", -1, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK) return failure(rc);
    rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) return failure(rc);
    bool wal = columnText(statement.get(), 0) == "wal";
    statement.reset();

    rc = sqlite3_exec(db(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failure(rc);
    if (!wal) {
        engineWarning("preferences: " + path_ +
                      " cannot use WAL; writes go through a rollback journal and are slower, "
                      "each waiting for several disk flushes");
    }
    return opened();
}

FileCheck SqlitePreferences::loadValues() {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db(), "SELECT key, kind, value FROM prefs", -1, &raw, nullptr);
    Statement rows(raw);
    if (rc != SQLITE_OK) return failure(rc);
    int skipped = 0;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        std::optional<PrefValue> value = readValue(rows.get());
        if (value) {
            cache_.set(columnText(rows.get(), 0), *value);
        } else {
            ++skipped;
        }
    }
    if (rc != SQLITE_DONE) return failure(rc);
    if (skipped > 0) {
        engineWarning("preferences: " + path_ + ": ignored " + std::to_string(skipped) +
                      " entries that hold no int or float");
    }
    return opened();
}

FileCheck SqlitePreferences::prepareWrites() {
    auto prepare = [this](const char* sql, Statement& out) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v3(db(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        out.reset(raw);
        return rc;
    };
    int rc = prepare("INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
                     " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind,"
                     " value = excluded.value",
                     upsert_);
    if (rc == SQLITE_OK) rc = prepare("DELETE FROM prefs WHERE key = ?1", remove_);
    if (rc == SQLITE_OK) rc = prepare("BEGIN IMMEDIATE", begin_);
    if (rc == SQLITE_OK) rc = prepare("COMMIT", commit_);
    if (rc == SQLITE_OK) rc = prepare("ROLLBACK", rollback_);
    if (rc != SQLITE_OK) return failure(rc);
    return opened();
}

void SqlitePreferences::closeFile() {
    upsert_.reset();
    remove_.reset();
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    db_.reset();
}

int SqlitePreferences::getInt(std::string_view key, int fallback) const {
    return cache_.getInt(key, fallback);
}

void SqlitePreferences::setInt(std::string_view key, int value) {
    store(key, value);
}

float SqlitePreferences::getFloat(std::string_view key, float fallback) const {
    return cache_.getFloat(key, fallback);
}

void SqlitePreferences::setFloat(std::string_view key, float value) {
    store(key, value);
}

bool SqlitePreferences::hasKey(std::string_view key) const {
    return cache_.hasKey(key);
}

bool SqlitePreferences::listKeys(std::vector<std::string>& out) const {
    return cache_.listKeys(out);
}

PrefKind SqlitePreferences::kindOf(std::string_view key) const {
    return cache_.kindOf(key);
}

void SqlitePreferences::deleteKey(std::string_view key) {
    if (!cache_.hasKey(key)) return;
    cache_.deleteKey(key);
    persist(key);
}

void SqlitePreferences::store(std::string_view key, PrefValue value) {
    // Rewriting the value a key already holds would cost a commit and change nothing.
    std::optional<PrefValue> current = cache_.find(key);
    if (current && sameValue(*current, value)) return;
    cache_.set(key, value);
    persist(key);
}

void SqlitePreferences::persist(std::string_view key) {
    if (!db_) return;
    bool written = false;
    if (unsaved_.empty()) {
        written = writeKey(key);
    } else {
        unsaved_.emplace(key);
        written = writeUnsaved();
    }
    if (!written) unsaved_.emplace(key);
    noteOutcome(written);
}

void SqlitePreferences::retryPendingWrites() {
    if (!db_ || unsaved_.empty()) return;
    noteOutcome(writeUnsaved());
}

void SqlitePreferences::noteOutcome(bool written) {
    if (written) {
        if (writeFailing_) {
            engineInfo("preferences: writing " + path_ + " works again; all changes are stored");
            sqlite3_busy_timeout(db(), kWriteBusyTimeoutMs);
        }
        writeFailing_ = false;
        unsaved_.clear();
        return;
    }
    if (!writeFailing_) {
        writeFailing_ = true;
        sqlite3_busy_timeout(db(), kRetryBusyTimeoutMs);
        engineError("preferences: cannot write " + path_ + " (" + lastError_ +
                    "); changes are kept in memory and stored once writing works again");
    }
}

bool SqlitePreferences::writeKey(std::string_view key) {
    std::optional<PrefValue> value = cache_.find(key);
    sqlite3_stmt* statement = value ? upsert_.get() : remove_.get();
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
        if (const int* i = std::get_if<int>(&*value)) {
            sqlite3_bind_text(statement, 2, "int", 3, SQLITE_STATIC);
            sqlite3_bind_int(statement, 3, *i);
        } else {
            float f = std::get<float>(*value);
            sqlite3_bind_text(statement, 2, "float", 5, SQLITE_STATIC);
            if (std::isnan(f)) {
                sqlite3_bind_null(statement, 3);
            } else {
                sqlite3_bind_double(statement, 3, f);
            }
        }
    }
    return step(statement);
}

bool SqlitePreferences::writeUnsaved() {
    if (!step(begin_.get())) return false;
    for (const std::string& key : unsaved_) {
        if (!writeKey(key)) {
            rollbackIfOpen();
            return false;
        }
    }
    if (!step(commit_.get())) {
        rollbackIfOpen();
        return false;
    }
    return true;
}

void SqlitePreferences::rollbackIfOpen() {
    // Some errors end the transaction by themselves; the first error is the one to report.
    if (sqlite3_get_autocommit(db())) return;
    std::string firstError = lastError_;
    step(rollback_.get());
    lastError_ = firstError;
}

bool SqlitePreferences::step(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    bool done = rc == SQLITE_DONE;
    if (!done) lastError_ = sqlite3_errmsg(db());
    sqlite3_reset(statement);
    return done;
}

} // namespace bf

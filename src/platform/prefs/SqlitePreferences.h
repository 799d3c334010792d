#pragma once
#include "platform/core/MemoryPreferences.h"
#include "platform/core/Preferences.h"
#include "platform/prefs/PrefsFile.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace bf {

/// The store in one SQLite file. Reads come from memory; every write is committed to the
/// file before it returns. Never fails: a damaged, unreadable or foreign file is moved
/// aside and reported, and a write that fails (full disk, a lock held by another process)
/// leaves the value in memory and is retried on every later write, every frame and, with
/// a wait for the lock, when the store closes.
class SqlitePreferences final : public Preferences {
  public:
    /// Opens the store at path, creating the file and its directories as needed.
    explicit SqlitePreferences(const std::string& path);
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    int getInt(std::string_view key, int fallback = 0) const override;
    void setInt(std::string_view key, int value) override;
    float getFloat(std::string_view key, float fallback = 0.0f) const override;
    void setFloat(std::string_view key, float value) override;
    bool hasKey(std::string_view key) const override;
    bool listKeys(std::vector<std::string>& out) const override;
    PrefKind kindOf(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    void retryPendingWrites() override;

    /// Whether writes reach the file (false when no usable file could be opened).
    bool persists() const { return db_ != nullptr; }
    /// The absolute path of the store file.
    const std::string& path() const { return path_; }

  private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    prefsfile::FileCheck openFile(bool createSchema);
    prefsfile::FileCheck failure(int rc) const;
    prefsfile::FileCheck setJournalMode();
    prefsfile::FileCheck loadValues();
    prefsfile::FileCheck prepareWrites();
    void closeFile();
    sqlite3* db() const { return db_.get(); }

    void store(std::string_view key, PrefValue value);
    void persist(std::string_view key);
    void noteOutcome(bool written);
    bool writeKey(std::string_view key);
    bool writeUnsaved();
    void rollbackIfOpen();
    bool step(sqlite3_stmt* statement);

    std::string path_;
    MemoryPreferences cache_;
    // Keys whose latest value has not reached the file because a write failed.
    std::set<std::string, std::less<>> unsaved_;
    bool writeFailing_ = false;
    std::string lastError_;

    std::unique_ptr<sqlite3, DbCloser> db_;
    Statement upsert_;
    Statement remove_;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
};

} // namespace bf

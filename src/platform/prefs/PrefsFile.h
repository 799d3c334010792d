#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace bf::prefsfile {

/// Marks a SQLite file as a preferences store of this game ("BFPR").
constexpr std::int32_t kApplicationId = 0x42465052;
/// The layout of the prefs table; raised when it changes.
constexpr int kSchemaVersion = 1;
/// The statement that creates the prefs table. A store's schema is this one table, and
/// SQLite keeps the statement's text, so any other text is another layout.
extern const char* const kCreateTable;

enum class FileState {
    Missing,     // nothing at the path: create a store
    Empty,       // an empty SQLite database: create the schema in it
    Ours,        // a sound store of ours
    Bad,         // damaged, unreadable, not a file, or another program's: move it aside
    Unavailable, // cannot be used right now (locked, I/O error): leave it alone
};

struct FileCheck {
    FileState state = FileState::Missing;
    std::string problem; // why the file is Bad, Unavailable or Empty, for the log
};

/// Decides whether the file at path is a usable store, without writing to it.
FileCheck inspect(const std::string& path);

/// Renames path, and its -wal, -shm and -journal companions, to "<path>.bad-<UTC time>"
/// without replacing anything. Returns the new path, or nothing with error set.
std::optional<std::string> moveAside(const std::string& path, std::string& error);

} // namespace bf::prefsfile

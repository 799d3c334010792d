/*
 * Chooses between the in-memory and the SQLite store from one string, building a per-user path
 * from the environment or the password database when it is empty.
 */
#include "platform/prefs/OpenPreferences.h"
#include "platform/core/MemoryPreferences.h"
#include "platform/prefs/SqlitePreferences.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace bf {

namespace {

// Environment variables that are set and non-empty; XDG paths must be absolute to count.
std::string envPath(const char* name, bool mustBeAbsolute) {
    const char* value = std::getenv(name);
    if (!value || !*value) return {};
    if (mustBeAbsolute && *value != '/') return {};
    return value;
}

std::string homeDirectory() {
    std::string home = envPath("HOME", false);
    if (!home.empty()) return home;
    // getpwuid returns null for a user without an entry; pw_dir is copied before its static buffer
    // can be reused.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return ".";
}

} // namespace

std::string defaultPreferencesPath() {
    std::string dataHome = envPath("XDG_DATA_HOME", true);
    if (dataHome.empty()) dataHome = homeDirectory() + "/.local/share";
    return dataHome + "/bikefactory/prefs.sqlite";
}

std::unique_ptr<Preferences> openPreferences(const std::string& where) {
    // Only this exact word matches: "./memory" opens a file of that name.
    if (where == "memory") return std::make_unique<MemoryPreferences>();
    // SqlitePreferences given an empty path would keep changes in memory only.
    return std::make_unique<SqlitePreferences>(where.empty() ? defaultPreferencesPath() : where);
}

} // namespace bf

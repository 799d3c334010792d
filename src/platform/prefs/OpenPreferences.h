#pragma once
#include <memory>
#include <string>

#include "platform/core/Preferences.h"

namespace bf {

/// Opens the store named on the command line: "memory", a file path, or empty for the
/// default file under the user's data directory. Never fails: a bad file is moved aside,
/// reported on the engine log, and an empty store is returned.
std::unique_ptr<Preferences> openPreferences(const std::string& where);

/// The default store file: $XDG_DATA_HOME/bikefactory/prefs.sqlite (or ~/.local/share/...).
std::string defaultPreferencesPath();

} // namespace bf

#include "platform/prefs/OpenPreferences.h"

#include "platform/core/MemoryPreferences.h"
#include "platform/prefs/web/WebPreferences.h"

namespace bf {

// The page has one store, its storage; no file path means anything here.
std::string defaultPreferencesPath() {
    return "localStorage";
}

std::unique_ptr<Preferences> openPreferences(const std::string& where) {
    if (where == "memory") return std::make_unique<MemoryPreferences>();
    return std::make_unique<WebPreferences>();
}

} // namespace bf

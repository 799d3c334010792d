#pragma once
// The addresses the front end opens outside the game, kept in one content file,
// content/settings/NAME.links.json:
//
//   { "format": 1,
//     "privacyPolicy": "https://...",   the privacy panel's page
//     "consentPrivacy": "https://...",  the consent panel's learn-how page
//     "storePage": "market://..." }     the game's page in the app store
//
// A scene names the file; loading the scene checks that it exists and that every address
// is one the platform will open.
#include <string>

#include "platform/core/TypeRegistry.h"

namespace bf {

struct OutboundLinks : AssetName {
    struct Addresses {
        std::string privacyPolicy;
        std::string consentPrivacy;
        std::string storePage;
    };

    /// Scene-load check: the file exists, is well formed, and every address is openable.
    static bool check(const std::string& name, std::string& error);
    /// Reads the addresses of a links file; false with the reason.
    static bool read(const std::string& name, Addresses& out, std::string& error);
    /// Opens one of the addresses through the platform; false (with an engine error line)
    /// when the file cannot be read or the address is refused.
    bool open(std::string Addresses::*which) const;
};

} // namespace bf

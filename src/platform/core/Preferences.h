#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace bf {

/// The persistent store of named integers and floats. A key never written reads 0 / 0.0;
/// int and float are separate kinds, and a key holding the other kind reads as the default.
class Preferences {
  public:
    virtual ~Preferences() = default;
    /// The int under key, or fallback when the key is missing or holds a float.
    virtual int getInt(std::string_view key, int fallback = 0) const = 0;
    /// Stores an int; durable before it returns in stores that persist.
    virtual void setInt(std::string_view key, int value) = 0;
    /// The float under key, or fallback when the key is missing or holds an int.
    virtual float getFloat(std::string_view key, float fallback = 0.0f) const = 0;
    /// Stores a float; durable before it returns in stores that persist.
    virtual void setFloat(std::string_view key, float value) = 0;
    /// Whether the key holds a value of either kind.
    virtual bool hasKey(std::string_view key) const = 0;
    /// Removes one key.
    virtual void deleteKey(std::string_view key) = 0;
};

/// Opens the store named on the command line: "memory", a file path, or empty for the
/// default file under the user's data directory. Never fails: a bad file is moved aside,
/// reported on the engine log, and an empty store is returned.
std::unique_ptr<Preferences> openPreferences(const std::string& where);

/// The default store file: $XDG_DATA_HOME/bikefactory/prefs.sqlite (or ~/.local/share/...).
std::string defaultPreferencesPath();

} // namespace bf

#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace bf {

/// What a key holds.
enum class PrefKind { Missing, Int, Float };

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
    /// Which kind of value the key holds, or Missing.
    virtual PrefKind kindOf(std::string_view key) const = 0;
    /// Removes one key.
    virtual void deleteKey(std::string_view key) = 0;
    /// Every key that holds a value, in no particular order; false for a store that cannot
    /// list them (out is then left empty).
    virtual bool listKeys(std::vector<std::string>& out) const {
        out.clear();
        return false;
    }
    /// Called once a frame: stores that could not write a value yet try again.
    virtual void retryPendingWrites() {}
};

} // namespace bf

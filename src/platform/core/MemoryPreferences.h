#pragma once
#include "platform/core/Preferences.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace bf {

/// One stored value: an int or a float.
using PrefValue = std::variant<int, float>;

/// Whether two values are of the same kind with the same bits (-0.0 and 0.0 differ).
bool sameValue(const PrefValue& a, const PrefValue& b);

/// A store that lives as long as the object: tests, "memory" on the command line, and the
/// read cache in front of the file store.
class MemoryPreferences final : public Preferences {
  public:
    int getInt(std::string_view key, int fallback = 0) const override;
    void setInt(std::string_view key, int value) override;
    float getFloat(std::string_view key, float fallback = 0.0f) const override;
    void setFloat(std::string_view key, float value) override;
    bool hasKey(std::string_view key) const override;
    PrefKind kindOf(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    bool listKeys(std::vector<std::string>& out) const override;

    /// The value under key, of either kind, if there is one.
    std::optional<PrefValue> find(std::string_view key) const;
    /// Stores a value of either kind, replacing what the key held.
    void set(std::string_view key, PrefValue value);
    /// How many keys hold a value.
    std::size_t size() const { return values_.size(); }

  private:
    // Transparent hashing lets string_view keys be looked up without building a string.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    std::unordered_map<std::string, PrefValue, KeyHash, std::equal_to<>> values_;
};

} // namespace bf

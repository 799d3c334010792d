#pragma once
#include <set>
#include <string>
#include <string_view>

#include "platform/core/MemoryPreferences.h"
#include "platform/core/Preferences.h"

namespace bf {

/// The store in the page's storage (localStorage), one entry a key under "bikefactory/".
/// Reads come from memory; every write reaches the storage before it returns, so a value
/// written is there after a reload. A damaged entry is removed with one console line; a write
/// the browser refuses (storage full or switched off) keeps the value in memory and is tried
/// again on every later write and every frame.
class WebPreferences final : public Preferences {
  public:
    WebPreferences();

    int getInt(std::string_view key, int fallback = 0) const override;
    void setInt(std::string_view key, int value) override;
    float getFloat(std::string_view key, float fallback = 0.0f) const override;
    void setFloat(std::string_view key, float value) override;
    bool hasKey(std::string_view key) const override;
    PrefKind kindOf(std::string_view key) const override;
    bool listKeys(std::vector<std::string>& out) const override;
    void deleteKey(std::string_view key) override;
    void retryPendingWrites() override;

    /// The stored text of a value: "i:" and the int, or "f:" and the float's exact digits.
    static std::string encode(const PrefValue& value);
    /// The value of a stored text; nothing when the text is damaged.
    static std::optional<PrefValue> decode(std::string_view text);

  private:
    bool write(const std::string& key);

    MemoryPreferences cache_;
    std::set<std::string, std::less<>> unsaved_;
};

} // namespace bf

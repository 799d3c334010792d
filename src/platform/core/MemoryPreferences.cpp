/*
 * Keeps preferences in a hash map from key to an int-or-float variant. Both setters go through
 * set, while the getters check which kind is held before reading it. Nothing is converted between
 * kinds: a key set to the int 3 gives getFloat its fallback, not 3.0.
 */
#include "platform/core/MemoryPreferences.h"

#include <cstdint>
#include <cstring>

namespace bf {

bool sameValue(const PrefValue& a, const PrefValue& b) {
    // Must come first: std::get below throws when the variant holds the other kind.
    if (a.index() != b.index()) return false;
    if (const int* i = std::get_if<int>(&a)) return *i == std::get<int>(b);
    // The bits, not ==: -0.0 and 0.0 are different values to keep.
    std::uint32_t x = 0, y = 0;
    std::memcpy(&x, &std::get<float>(a), sizeof x);
    std::memcpy(&y, &std::get<float>(b), sizeof y);
    // Comparing bits also makes a NaN equal to itself when the bits match, which == would deny.
    return x == y;
}

int MemoryPreferences::getInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : fallback;
}

void MemoryPreferences::setInt(std::string_view key, int value) {
    set(key, value);
}

float MemoryPreferences::getFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : fallback;
}

void MemoryPreferences::setFloat(std::string_view key, float value) {
    set(key, value);
}

bool MemoryPreferences::hasKey(std::string_view key) const {
    return values_.contains(key);
}

PrefKind MemoryPreferences::kindOf(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return PrefKind::Missing;
    return std::holds_alternative<int>(it->second) ? PrefKind::Int : PrefKind::Float;
}

void MemoryPreferences::deleteKey(std::string_view key) {
    // Erasing through the iterator avoids building a std::string for the key; a missing key is
    // ignored.
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

std::optional<PrefValue> MemoryPreferences::find(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemoryPreferences::set(std::string_view key, PrefValue value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // Assigning the whole variant may change the kind, so an int key becomes a float key after
        // setFloat.
        it->second = value;
        return;
    }
    // Only a new key pays for a std::string copy.
    values_.emplace(std::string(key), value);
}

bool MemoryPreferences::listKeys(std::vector<std::string>& out) const {
    out.clear();
    for (const auto& [key, value] : values_)
        out.push_back(key);
    // True even when the store is empty, since an empty list is then the full answer; false is
    // kept for stores that cannot list.
    return true;
}

} // namespace bf

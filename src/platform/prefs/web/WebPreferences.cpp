/*
 * Keeps int and float preferences in a memory cache that mirrors the page's localStorage. The
 * constructor fills the cache once from the stored entries, and reads are answered from the cache
 * alone. A write changes the cache first, then puts the key in unsaved_ and runs
 * retryPendingWrites, which sends the present state of each pending key to the storage and forgets
 * those that got through. The JavaScript storage functions catch browser exceptions, so a refused
 * write comes back as 0 and its key stays pending.
 */
#include "platform/prefs/web/WebPreferences.h"

#include <emscripten.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bf {

namespace {

// Every entry of ours as "key\nvalue\n" pairs; the caller frees the text.
EM_JS(char*, bf_storage_entries, (), {
    var out = "";
    try {
        // Merely touching localStorage can throw when the browser blocks it; the catch then leaves
        // the text empty and the store starts with no values.
        var s = window.localStorage;
        for (var i = 0; i < s.length; ++i) {
            var k = s.key(i);
            // The prefix is 12 characters long, the same number that substring drops below, so the
            // two must change together.
            if (k.startsWith("bikefactory/")) {
                var v = s.getItem(k);
                // A newline inside a key or value would shift all the pairs after it, so such an
                // entry is left out.
                if (k.indexOf("\n") < 0 && v.indexOf("\n") < 0)
                    out += k.substring(12) + "\n" + v + "\n";
            }
        }
    } catch (e) {
    }
    var size = lengthBytesUTF8(out) + 1;
    var p = _malloc(size);
    stringToUTF8(out, p, size);
    return p;
});

EM_JS(int, bf_storage_set, (const char* key, const char* value), {
    try {
        window.localStorage.setItem("bikefactory/" + UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, bf_storage_remove, (const char* key), {
    try {
        window.localStorage.removeItem("bikefactory/" + UTF8ToString(key));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, bf_console_warn, (const char* text), { console.warn(UTF8ToString(text)); });

} // namespace

std::string WebPreferences::encode(const PrefValue& value) {
    char buffer[64];
    if (const int* i = std::get_if<int>(&value)) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, *i).ptr;
        return "i:" + std::string(buffer, end);
    }
    // The shortest digits that read back as the same float, -0 and all.
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(std::get<float>(value)));
    // For example, 0.1f becomes "f:0.100000001".
    return "f:" + std::string(buffer);
}

std::optional<PrefValue> WebPreferences::decode(std::string_view text) {
    if (text.size() < 3 || text[1] != ':') return std::nullopt;
    // strtof needs terminated text, which a string_view does not promise, hence the copy.
    const std::string body(text.substr(2));
    const char* first = body.c_str();
    const char* last = first + body.size();
    if (text[0] == 'i') {
        int value = 0;
        const auto [end, ec] = std::from_chars(first, last, value);
        // Parsing must use up the whole body: "i:12x" stops at the x and is refused, and a number
        // too large for an int sets ec.
        if (ec != std::errc{} || end != last) return std::nullopt;
        return PrefValue{value};
    }
    if (text[0] == 'f') {
        char* end = nullptr;
        const float value = std::strtof(first, &end);
        // strtof also accepts "inf" and "nan" and turns overflow into infinity; the finite test
        // refuses them all.
        if (end != last || !std::isfinite(value)) return std::nullopt;
        return PrefValue{value};
    }
    return std::nullopt;
}

WebPreferences::WebPreferences() {
    char* entries = bf_storage_entries();
    const std::string text = entries;
    std::free(entries);
    std::size_t at = 0;
    // With "volume\nf:0.5\n", keyEnd is 6 and valueEnd is 12, so the next pair would start at 13,
    // the end of the text.
    while (at < text.size()) {
        const std::size_t keyEnd = text.find('\n', at);
        const std::size_t valueEnd = text.find('\n', keyEnd + 1);
        if (keyEnd == std::string::npos || valueEnd == std::string::npos) break;
        const std::string key = text.substr(at, keyEnd - at);
        const std::string value = text.substr(keyEnd + 1, valueEnd - keyEnd - 1);
        at = valueEnd + 1;
        if (auto decoded = decode(value)) {
            cache_.set(key, *decoded);
        } else {
            bf_storage_remove(key.c_str());
            bf_console_warn(("[engine] warning: preference \"" + key +
                             "\" was damaged in the page's storage and is reset")
                                .c_str());
        }
    }
}

int WebPreferences::getInt(std::string_view key, int fallback) const {
    return cache_.getInt(key, fallback);
}
float WebPreferences::getFloat(std::string_view key, float fallback) const {
    return cache_.getFloat(key, fallback);
}
bool WebPreferences::hasKey(std::string_view key) const {
    return cache_.hasKey(key);
}
PrefKind WebPreferences::kindOf(std::string_view key) const {
    return cache_.kindOf(key);
}
bool WebPreferences::listKeys(std::vector<std::string>& out) const {
    return cache_.listKeys(out);
}

void WebPreferences::setInt(std::string_view key, int value) {
    cache_.set(key, value);
    // The set holds a key once, however many writes to it were refused.
    unsaved_.emplace(key);
    retryPendingWrites();
}

void WebPreferences::setFloat(std::string_view key, float value) {
    cache_.set(key, value);
    unsaved_.emplace(key);
    retryPendingWrites();
}

void WebPreferences::deleteKey(std::string_view key) {
    cache_.deleteKey(key);
    unsaved_.emplace(key);
    retryPendingWrites();
}

// A pending key carries no value of its own: the cache is asked now, so the latest value wins, and
// a key missing from the cache means a deletion still to be carried out.
bool WebPreferences::write(const std::string& key) {
    if (const auto value = cache_.find(key))
        return bf_storage_set(key.c_str(), encode(*value).c_str()) != 0;
    return bf_storage_remove(key.c_str()) != 0;
}

// A refused key stays in the set and does not stop the keys after it from being tried.
void WebPreferences::retryPendingWrites() {
    for (auto it = unsaved_.begin(); it != unsaved_.end();)
        it = write(*it) ? unsaved_.erase(it) : std::next(it);
}

} // namespace bf

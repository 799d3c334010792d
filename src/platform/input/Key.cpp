/*
 * Converts key codes to the names scripts use and back, and picks digit keys by number. One name
 * table, indexed by the key's numeric value, serves both lookups. Input that matches nothing comes
 * back as None or its name instead of failing.
 */
#include "platform/input/Key.h"

#include <array>
#include <cctype>

namespace bf {

namespace {
// Entries must follow the order of the enum. A forgotten one still compiles, but shifts the names
// after it and leaves an empty name at the end.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "None",       "A",           "B",
    "C",          "D",           "E",
    "F",          "G",           "H",
    "I",          "J",           "K",
    "L",          "M",           "N",
    "O",          "P",           "Q",
    "R",          "S",           "T",
    "U",          "V",           "W",
    "X",          "Y",           "Z",
    "0",          "1",           "2",
    "3",          "4",           "5",
    "6",          "7",           "8",
    "9",          "Escape",      "Space",
    "Return",     "Tab",         "Backspace",
    "Delete",     "Left",        "Right",
    "Up",         "Down",        "LeftShift",
    "RightShift", "LeftControl", "RightControl",
    "LeftAlt",    "RightAlt",
};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // char may be signed, and tolower is undefined for negative values other than EOF, hence
        // the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}
} // namespace

std::string_view keyName(Key key) {
    auto i = static_cast<std::size_t>(key);
    return i < kNames.size() ? kNames[i] : kNames[0];
}

Key keyFromName(std::string_view name) {
    // "None" is not a key a script can press.
    for (std::size_t i = 1; i < kNames.size(); ++i) {
        if (sameIgnoringCase(kNames[i], name)) return static_cast<Key>(i);
    }
    if (sameIgnoringCase(name, "Enter")) return Key::Return;
    return Key::None;
}

Key digitKey(int digit) {
    if (digit < 0 || digit > 9) return Key::None;
    // Relies on Digit0 to Digit9 being consecutive: Digit0 is 27, so digit 7 gives 34, which is
    // Digit7.
    return static_cast<Key>(static_cast<int>(Key::Digit0) + digit);
}

} // namespace bf

#pragma once
#include <cstdint>
#include <string_view>

namespace bf {

/// Keyboard keys the game and the scenario scripts name.
enum class Key : std::uint8_t {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Escape,
    Space,
    Return,
    Tab,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Count
};

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

/// The key's script name: "A", "7", "Escape", "Left"...; "None" for Key::None.
std::string_view keyName(Key key);
/// The key of a script name (letters in either case, "0"–"9", "Escape", "Space", "Return",
/// "Left"...); Key::None when the name is unknown.
Key keyFromName(std::string_view name);
/// The digit key 0–9; Key::None outside that range.
Key digitKey(int digit);

} // namespace bf

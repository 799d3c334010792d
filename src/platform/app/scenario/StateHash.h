#pragma once
// A fingerprint of a world's state, the same on every platform for the same run: every
// object's path, active flag and transform, every registered field of its components, and
// every stored preference, written as text (numbers to six significant digits, so the last
// bits of a platform's maths do not count) and hashed with 64-bit FNV-1a.
#include <cstdint>
#include <string>

namespace bf {
class World;
}

namespace bf::scenario {

/// The text the hash is taken of: one line an object, component or preference.
std::string stateText(World& world);
/// The 64-bit FNV-1a hash of stateText(world).
std::uint64_t stateHash(World& world);
/// The hash as 16 hexadecimal digits.
std::string formatStateHash(std::uint64_t hash);

} // namespace bf::scenario

#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "platform/audio/ClipData.h"

namespace bf {

/// Largest WAV file we accept; clips are short effects and music loops.
inline constexpr std::size_t kMaxWavBytes = std::size_t{64} * 1024 * 1024;

/// Decodes a RIFF/WAVE file (integer PCM of 8, 16, 24 or 32 bits, or 32-bit float; 1 to 8
/// channels) into `out`, keeping its name. On bad input returns false with one line in
/// `error`; `out` is then left untouched.
bool readWav(std::span<const std::uint8_t> bytes, ClipData& out, std::string& error);

} // namespace bf

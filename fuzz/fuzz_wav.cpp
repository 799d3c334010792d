// The WAV reader on any bytes.
#include "platform/audio/WavReader.h"

#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bf::ClipData clip;
    std::string error;
    // The span views the fuzzer's buffer without a copy, and a refused input is as good as a read
    // one.
    bf::readWav(std::span<const std::uint8_t>(data, size), clip, error);
    return 0;
}

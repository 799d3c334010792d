// Clip descriptions (*.clip.json) from any text, synthesised when they parse.
#include "platform/audio/ClipSynth.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bf::ClipData clip;
    std::string error;
    bf::synthesizeClip(bf::fuzz::text(data, size), clip, error);
    return 0;
}

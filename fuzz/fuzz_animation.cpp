// Animation assets (*.anim.json) from any text.
#include "platform/animation/AnimationAsset.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    // The text is copied into a string of its own, zero bytes included; the result and the error
    // are ignored.
    bf::AnimationAsset::parse(std::string(bf::fuzz::text(data, size)), "fuzz.anim.json", "fuzz",
                              error);
    return 0;
}

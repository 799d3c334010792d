// Mixer descriptions (*.mixer.json) from any text; a mixer that loads is also evaluated.
#include "platform/audio/AudioMixer.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bf::MixerState mixer;
    std::string error;
    if (!bf::MixerState::parse(bf::fuzz::text(data, size), mixer, error)) return 0;
    for (std::size_t i = 0; i < mixer.groups.size(); ++i)
        mixer.groupGain(static_cast<int>(i));
    return 0;
}

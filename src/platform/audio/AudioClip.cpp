/*
 * Ties a clip name to the current audio service, which does the checking and decoding; an empty
 * name gives null data and a zero length.
 */
#include "platform/audio/AudioClip.h"

#include "platform/core/TypeRegistry.h"

#include "platform/audio/AudioSystem.h"

namespace bf {

BF_TYPE_NAME(AudioClip, "AudioClip")

bool AudioClip::check(const std::string& name, std::string& error) {
    return audio().checkClip(name, error);
}

std::shared_ptr<const ClipData> AudioClip::data() const {
    return name.empty() ? nullptr : audio().clip(name);
}

double AudioClip::length() const {
    auto d = data();
    return d ? d->length() : 0.0;
}

} // namespace bf

#pragma once
#include <memory>
#include <string>

#include "platform/audio/ClipData.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// A sound clip named in a scene: content/sounds/NAME.wav, or NAME.clip.json for one
/// synthesised from a description (see ClipSynth.h). Names may hold sub-folders ("ui/click").
struct AudioClip : AssetName {
    AudioClip() = default;
    explicit AudioClip(std::string clipName) { name = std::move(clipName); }
    /// Scene-load check: the clip exists and decodes.
    static bool check(const std::string& name, std::string& error);
    /// The decoded clip from the current world's audio service; null (and one engine error
    /// line the first time) when it cannot be loaded.
    std::shared_ptr<const ClipData> data() const;
    /// Length in seconds; 0 when empty or not loadable.
    double length() const;
};

} // namespace bf

#pragma once
#include <string>
#include <string_view>

#include "platform/audio/ClipData.h"

namespace bf {

/// Builds a mono clip from a small JSON description, so that effects need no binary files:
///
///   { "format": 1, "sampleRate": 22050, "duration": 0.3, "seed": 7,
///     "envelope": { "attack": 0.01, "decay": 0.05, "sustain": 0.6, "release": 0.1 },
///     "layers": [ { "wave": "square", "frequency": 440, "sweepTo": 880, "volume": 0.5,
///                   "start": 0, "length": 0.2, "envelope": { ... } },
///                 { "wave": "noise", "frequency": 4000, "volume": 0.3 } ] }
///
/// Waves: sine, square, triangle, saw, noise (for noise, "frequency" is how often a new
/// random value is drawn). "sweepTo" glides the frequency linearly over the layer. A layer
/// runs from "start" for "length" seconds (default: to the end), shaped by its envelope
/// (default: the clip's; none: full volume). Layers are summed and clipped to -1..1.
/// Returns false with one line "PATH: what is wrong" in `error` on a bad description;
/// `out` is then left untouched.
bool synthesizeClip(std::string_view jsonText, ClipData& out, std::string& error,
                    bool makeSamples = true);

} // namespace bf

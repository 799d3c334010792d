#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace bf {

/// Decoded samples of one sound clip, shared by every voice that plays it.
struct ClipData {
    std::string name;
    int sampleRate = 0;
    int channels = 1;
    std::vector<float> samples; // interleaved, -1..1

    /// Sample frames (one sample per channel each).
    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    /// Length in seconds.
    double length() const {
        return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0;
    }
};

} // namespace bf

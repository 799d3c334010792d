#pragma once
#include <string>

#include "platform/app/AppBackend.h"

namespace bf {

/// Writes frames read from a window as PNG files.
class PngWriter {
  public:
    /// Writes the image to `path` (replacing a file there). False, with one line in `error`,
    /// when the image is empty or the file cannot be written.
    static bool write(const std::string& path, const FrameImage& image, std::string& error);
};

} // namespace bf

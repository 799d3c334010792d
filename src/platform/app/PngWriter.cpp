/*
 * Encodes an RGBA frame as PNG in memory through stb and then writes the bytes to disk, so a
 * failed encoding leaves a file already at that path untouched.
 */
#include "platform/app/PngWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace bf {

namespace {
// The context is the std::string that write() passes in; stb's bytes are appended in the order
// they come.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}
} // namespace

bool PngWriter::write(const std::string& path, const FrameImage& image, std::string& error) {
    // Four bytes a pixel, so 1920x1080 needs 8294400. A negative size wraps here, which is why the
    // signs are tested as well.
    const std::size_t expected =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected) {
        error = path + ": no picture to write";
        return false;
    }
    std::string bytes;
    if (!stbi_write_png_to_func(appendBytes, &bytes, image.width, image.height, 4,
                                image.rgba.data(), image.width * 4)) {
        error = path + ": the picture could not be encoded";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close comes first in the test so that it happens after a short write too. It also
    // flushes buffered bytes, so a full disk may show only here.
    if (std::fclose(f) != 0 || !ok) {
        error = path + ": could not be written completely";
        return false;
    }
    return true;
}

} // namespace bf

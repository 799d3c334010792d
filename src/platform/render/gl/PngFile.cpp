/*
 * Moves RGBA pictures between memory and PNG files through stb, with tightly packed rows of four
 * bytes a pixel; both directions report failure by returning false with a message that starts with
 * the path.
 */
#include "platform/render/gl/PngFile.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace bf::gl {

bool writePng(const std::string& path, const RgbaImage& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != std::size_t(image.width) * std::size_t(image.height) * 4) {
        error = path + ": the picture has no pixels or the wrong number of them";
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(),
                        image.width * 4)) {
        error = path + ": cannot write the file";
        return false;
    }
    return true;
}

bool readPng(const std::string& path, RgbaImage& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The flip setting is kept per thread, so it is cleared here: rows come out top first whatever
    // this thread chose earlier.
    stbi_set_flip_vertically_on_load_thread(0);
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        error = path + ": " + stbi_failure_reason();
        return false;
    }
    out.width = w;
    out.height = h;
    out.pixels.assign(data, data + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(data);
    return true;
}

} // namespace bf::gl

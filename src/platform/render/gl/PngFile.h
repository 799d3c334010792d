#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bf::gl {

/// An RGBA picture, rows from the top.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width × height × 4
};

/// Writes the picture as a PNG file; false with a message naming the file.
bool writePng(const std::string& path, const RgbaImage& image, std::string& error);
/// Reads a PNG file as RGBA; false with a message naming the file.
bool readPng(const std::string& path, RgbaImage& out, std::string& error);

} // namespace bf::gl

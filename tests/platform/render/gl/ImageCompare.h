#pragma once
// Compares a frame with its stored reference picture. Two pixels match when no channel
// differs by more than the tolerance; a frame matches when at most the budget (a fraction
// of all pixels) differ. With BF_UPDATE_REFERENCES=1 the frame becomes the new reference
// instead (scripts/update_reference_images.sh), unless it only differs from the stored one
// by rounding noise: the software renderer's last bit moves with small changes elsewhere in
// the drawing code, and rewriting the file for that would change it on every run.
#include <string>

#include "platform/render/gl/PngFile.h"

namespace bf::test {

struct ImageDifference {
    bool sameSize = false;
    int differing = 0;   // pixels beyond the tolerance
    int largest = 0;     // largest channel difference seen
    double fraction = 0; // differing / all pixels
};

/// Pixel by pixel difference of two pictures.
ImageDifference compareImages(const gl::RgbaImage& a, const gl::RgbaImage& b, int tolerance);

/// No channel of any pixel differs by more than this: the same picture, as far as the eye
/// and the image tests go.
inline constexpr int kRoundingNoise = 3;

/// Stores the frame at `path` unless the picture there differs from it by rounding noise
/// only; true when the file was written, false when kept (or on an error, which is set).
bool updateReference(const std::string& path, const gl::RgbaImage& frame, std::string& error);

/// Checks a frame against tests/platform/render/gl/reference/NAME.png; empty when it
/// matches (or the reference was rewritten), else what differs and where the frame was kept.
std::string checkAgainstReference(const std::string& name, const gl::RgbaImage& frame,
                                  int tolerance = 12, double budget = 0.004);

} // namespace bf::test

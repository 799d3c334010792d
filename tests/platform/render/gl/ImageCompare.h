#pragma once
// Compares a frame with its stored reference picture. Two pixels match when no channel
// differs by more than the tolerance; a frame matches when at most the budget (a fraction
// of all pixels) differ. With BF_UPDATE_REFERENCES=1 the frame becomes the new reference
// instead (scripts/update_reference_images.sh).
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

/// Checks a frame against tests/platform/render/gl/reference/NAME.png; empty when it
/// matches (or the reference was rewritten), else what differs and where the frame was kept.
std::string checkAgainstReference(const std::string& name, const gl::RgbaImage& frame,
                                  int tolerance = 12, double budget = 0.004);

} // namespace bf::test

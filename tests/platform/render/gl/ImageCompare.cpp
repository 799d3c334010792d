/*
 * Decides whether a rendered frame still matches its stored PNG. checkAgainstReference() either
 * passes the frame to updateReference() or reads the reference and measures the gap with
 * compareImages(). A mismatch saves the frame at keptPath() and returns a message, while an empty
 * string means success.
 */
#include "ImageCompare.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

namespace bf::test {

namespace {
const std::string kReferenceDir = BF_SOURCE_DIR "/tests/platform/render/gl/reference/";

std::string keptPath(const std::string& name) {
    const char* keep = std::getenv("BF_PICTURE_DIR");
    return (keep ? std::string(keep) + "/" : testing::TempDir()) + name + ".actual.png";
}
} // namespace

ImageDifference compareImages(const gl::RgbaImage& a, const gl::RgbaImage& b, int tolerance) {
    ImageDifference d;
    d.sameSize = a.width == b.width && a.height == b.height && a.pixels.size() == b.pixels.size();
    if (!d.sameSize) return d;
    // Pixels are four bytes, and the inner loop reads the first three, so alpha does not count. A
    // pixel is judged by its worst channel: differences of 2, 13 and 0 give 13, which is beyond a
    // tolerance of 12.
    for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])));
        d.largest = std::max(d.largest, worst);
        if (worst > tolerance) ++d.differing;
    }
    // The lower bound of 1 avoids dividing by zero for an empty picture.
    d.fraction = double(d.differing) / double(std::max(1, a.width * a.height));
    return d;
}

bool updateReference(const std::string& path, const gl::RgbaImage& frame, std::string& error) {
    gl::RgbaImage stored;
    // Kept apart from error: a stored picture that cannot be read is simply replaced, and must not
    // make a successful update look failed.
    std::string unreadable;
    if (std::filesystem::exists(path) && gl::readPng(path, stored, unreadable)) {
        ImageDifference d = compareImages(frame, stored, kRoundingNoise);
        if (d.sameSize && d.differing == 0) return false;
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return gl::writePng(path, frame, error);
}

std::string checkAgainstReference(const std::string& name, const gl::RgbaImage& frame,
                                  int tolerance, double budget) {
    std::string path = kReferenceDir + name + ".png";
    std::string error;
    const char* update = std::getenv("BF_UPDATE_REFERENCES");
    if (update && std::string(update) == "1") {
        updateReference(path, frame, error);
        return error;
    }
    gl::RgbaImage reference;
    if (!gl::readPng(path, reference, error))
        return error + " (make it with scripts/update_reference_images.sh)";
    ImageDifference d = compareImages(frame, reference, tolerance);
    // With the default budget of 0.004, a 64x64 frame may have 16 differing pixels (0.0039) but
    // not 17 (0.00415).
    if (d.sameSize && d.fraction <= budget) return {};
    std::string kept = keptPath(name);
    gl::writePng(kept, frame, error);
    std::ostringstream out;
    if (!d.sameSize) {
        out << name << ": frame is " << frame.width << "x" << frame.height << ", reference "
            << reference.width << "x" << reference.height;
    } else {
        out << name << ": " << d.differing << " pixels (" << d.fraction * 100
            << "%) differ by more than " << tolerance << " (largest " << d.largest << "); budget "
            << budget * 100 << "%";
    }
    out << ". Frame kept at " << kept
        << " (set BF_PICTURE_DIR to keep it); if the change is meant, run "
           "scripts/update_reference_images.sh";
    return out.str();
}

} // namespace bf::test

#pragma once
// The shape of a followed path: straight segments or a Catmull-Rom curve through the points,
// open or closed, travelled at constant speed (positions are looked up by distance).
#include <vector>

#include "platform/core/MathTypes.h"

namespace bf {

class PathCurve {
  public:
    /// Builds the path through `points` (world positions); a closed path returns to the first.
    void build(std::vector<Vec3> points, bool closed, bool smooth);
    bool empty() const { return points_.empty(); }
    /// Length along the path.
    float length() const { return distances_.empty() ? 0.0f : distances_.back(); }
    /// Point at a fraction 0..1 of the length.
    Vec3 pointAt(float fraction) const;
    /// Direction of travel at a fraction 0..1 (not normalised; zero where undefined).
    Vec3 directionAt(float fraction) const;

  private:
    Vec3 control(int i) const;
    Vec3 eval(float param) const;
    Vec3 derivative(float param) const;
    float paramAt(float fraction) const;

    std::vector<Vec3> points_;
    bool closed_ = false;
    bool smooth_ = false;
    int segments_ = 0;
    std::vector<float> params_;    // sample parameters (segment index + fraction)
    std::vector<float> distances_; // length along the path at each sample
};

} // namespace bf

/*
 * Builds a path from points and finds places on it by travelled distance. build cuts each segment
 * into samples and stores two parallel tables, the parameter and the distance so far. A lookup
 * turns a fraction of the length into a parameter through these tables, then evaluates the segment
 * formula there. A parameter is the segment index plus the position inside it, so 1.25 is a
 * quarter into the second segment.
 */
#include "platform/animation/PathCurve.h"

#include <algorithm>
#include <cmath>

namespace bf {

namespace {
constexpr int kSamplesPerCurve = 32;
}

void PathCurve::build(std::vector<Vec3> points, bool closed, bool smooth) {
    points_ = std::move(points);
    // A single point cannot form a loop, so closed is dropped for it.
    closed_ = closed && points_.size() >= 2;
    smooth_ = smooth;
    const int n = static_cast<int>(points_.size());
    // Four points give 3 segments when open and 4 when closed, the last leading back to the first
    // point.
    segments_ = n < 2 ? 0 : (closed_ ? n : n - 1);
    params_.clear();
    distances_.clear();
    params_.push_back(0);
    distances_.push_back(0);
    // Straight segments are exact with one sample; curves are measured in small steps.
    const int per = smooth_ ? kSamplesPerCurve : 1;
    Vec3 prev = eval(0);
    for (int s = 0; s < segments_; ++s) {
        for (int k = 1; k <= per; ++k) {
            float g = static_cast<float>(s) + static_cast<float>(k) / static_cast<float>(per);
            Vec3 p = eval(g);
            params_.push_back(g);
            distances_.push_back(distances_.back() + glm::length(p - prev));
            prev = p;
        }
    }
}

Vec3 PathCurve::control(int i) const {
    const int n = static_cast<int>(points_.size());
    // The double modulo also handles negative indices: with 4 points, -1 gives 3 and 4 gives 0.
    if (closed_) return points_[static_cast<std::size_t>(((i % n) + n) % n)];
    // Open ends are continued by reflection, so the curve leaves and meets them smoothly.
    if (i < 0) return 2.0f * points_[0] - points_[1];
    if (i >= n)
        return 2.0f * points_[static_cast<std::size_t>(n - 1)] -
               points_[static_cast<std::size_t>(n - 2)];
    return points_[static_cast<std::size_t>(i)];
}

Vec3 PathCurve::eval(float g) const {
    if (points_.empty()) return Vec3(0);
    if (segments_ == 0) return points_[0];
    // At the very end g equals segments_; the clamp keeps the last segment with u = 1 instead of
    // stepping past it.
    int s = std::clamp(static_cast<int>(std::floor(g)), 0, segments_ - 1);
    float u = g - static_cast<float>(s);
    Vec3 p1 = control(s);
    Vec3 p2 = control(s + 1);
    if (!smooth_) return p1 + (p2 - p1) * u;
    Vec3 p0 = control(s - 1);
    Vec3 p3 = control(s + 2);
    float u2 = u * u;
    float u3 = u2 * u;
    // This form passes through p1 at u = 0 and p2 at u = 1; p0 and p3 only shape the tangents.
    // derivative must stay its exact derivative in u.
    return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

Vec3 PathCurve::derivative(float g) const {
    if (segments_ == 0) return Vec3(0);
    int s = std::clamp(static_cast<int>(std::floor(g)), 0, segments_ - 1);
    float u = g - static_cast<float>(s);
    Vec3 p1 = control(s);
    Vec3 p2 = control(s + 1);
    if (!smooth_) return p2 - p1;
    Vec3 p0 = control(s - 1);
    Vec3 p3 = control(s + 2);
    return 0.5f * ((p2 - p0) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u +
                   3.0f * (3.0f * p1 - p0 - 3.0f * p2 + p3) * u * u);
}

float PathCurve::paramAt(float fraction) const {
    float total = length();
    if (segments_ == 0) return 0;
    // With all points in one place no distance can be looked up, so the fraction is spread evenly
    // over the segments.
    if (total <= 0) return std::clamp(fraction, 0.0f, 1.0f) * static_cast<float>(segments_);
    float d = std::clamp(fraction, 0.0f, 1.0f) * total;
    // With distances 0, 1, 4 and parameters 0, 1, 2, the fraction 0.5 gives d = 2. The first
    // larger entry is 4, so f = (2 - 1) / (4 - 1) = 1/3 and the result is about 1.33. The first
    // distance is 0 and d is not below it, so k - 1 is a valid index.
    auto hi = std::upper_bound(distances_.begin(), distances_.end(), d);
    if (hi == distances_.end()) return params_.back();
    std::size_t k = static_cast<std::size_t>(hi - distances_.begin());
    float d0 = distances_[k - 1];
    float d1 = distances_[k];
    float f = d1 > d0 ? (d - d0) / (d1 - d0) : 0.0f;
    return params_[k - 1] + (params_[k] - params_[k - 1]) * f;
}

Vec3 PathCurve::pointAt(float fraction) const {
    if (points_.empty()) return Vec3(0);
    if (fraction >= 1.0f) {
        return closed_ ? points_[0] : points_.back(); // exactly the last point
    }
    return eval(paramAt(fraction));
}

Vec3 PathCurve::directionAt(float fraction) const {
    return derivative(paramAt(fraction));
}

} // namespace bf

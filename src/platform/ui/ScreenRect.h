#pragma once
#include "platform/core/MathTypes.h"

namespace bf {

/// An axis-aligned rectangle in screen pixels from the bottom-left corner.
struct ScreenRect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};

    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    /// Edges included, so a point on a shared edge hits both neighbours (the top one wins).
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    bool hasArea() const { return max.x > min.x && max.y > min.y; }
    /// The point at normalised coordinates (0,0 bottom-left, 1,1 top-right) of the rectangle.
    Vec2 pointAt(Vec2 normalised) const { return min + normalised * size(); }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

} // namespace bf

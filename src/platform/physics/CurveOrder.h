#pragma once
#include "platform/physics/Shape.h"

#include <cstdint>
#include <utility>
#include <vector>

// Places along a space-filling curve (Morton order): points near each other on the curve
// are near each other in space, so work done in curve order finds its data in cache.

namespace bf::phys {

namespace detail {
// Spreads the low 10 bits of v so that two zero bits follow each.
constexpr std::uint32_t spreadBits(std::uint32_t v) {
    v = (v | (v << 16)) & 0x030000FFu;
    v = (v | (v << 8)) & 0x0300F00Fu;
    v = (v | (v << 4)) & 0x030C30C3u;
    v = (v | (v << 2)) & 0x09249249u;
    return v;
}

// The same looked up: the shifts and masks make a long chain per axis.
struct SpreadTable {
    std::uint32_t bits[1024];
    constexpr SpreadTable() : bits() {
        for (std::uint32_t v = 0; v < 1024; ++v)
            bits[v] = spreadBits(v);
    }
};
inline constexpr SpreadTable kSpread;

// 0..1023 to a cell, without branches: on points in no order they mispredict half the time.
inline std::uint32_t cellOf(float c) {
    c = c > 0.0f ? c : 0.0f;
    c = c < 1023.0f ? c : 1023.0f;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(c));
}

// The curve code of a point given in cells, 0..1023 on each axis.
inline std::uint32_t curveCodeOfCells(glm::vec3 cells) {
    return (kSpread.bits[cellOf(cells.x)] << 2) | (kSpread.bits[cellOf(cells.y)] << 1) |
           kSpread.bits[cellOf(cells.z)];
}
} // namespace detail

/// The curve code (30 bits) of a point given relative to a box: 0..1 on each axis.
inline std::uint32_t curveCode(glm::vec3 unit) {
    return detail::curveCodeOfCells(unit * 1023.0f);
}

/// Curve codes of boxes' centres within one box, for many boxes: the division by the
/// box's size is made once.
class CurveFrame {
  public:
    explicit CurveFrame(const Aabb& bounds)
        : twiceMin_(2.0f * bounds.min),
          scale_(1023.0f / (2.0f * glm::max(bounds.max - bounds.min, glm::vec3(1e-6f)))) {}
    /// The curve code of a box's centre.
    std::uint32_t code(const Aabb& box) const {
        return detail::curveCodeOfCells((box.min + box.max - twiceMin_) * scale_);
    }

  private:
    glm::vec3 twiceMin_, scale_;
};

/// The curve code of a box's centre within `bounds`.
inline std::uint32_t curveCodeIn(const Aabb& box, const Aabb& bounds) {
    return CurveFrame(bounds).code(box);
}

/// Sorts (code, value) pairs by code, equal codes keeping their order (a radix sort).
void sortByCode(std::vector<std::pair<std::uint32_t, std::uint32_t>>& keyed);
/// The same over `count` pairs from `keyed`, with room for as many at `scratch`; returns
/// where the sorted pairs are (one of the two).
std::pair<std::uint32_t, std::uint32_t>*
sortByCode(std::pair<std::uint32_t, std::uint32_t>* keyed,
           std::pair<std::uint32_t, std::uint32_t>* scratch, std::size_t count);

} // namespace bf::phys

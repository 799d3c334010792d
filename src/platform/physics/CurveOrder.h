#pragma once
#include "platform/physics/Shape.h"

#include <cstdint>
#include <utility>
#include <vector>

// Places along a space-filling curve (Morton order): points near each other on the curve
// are near each other in space, so work done in curve order finds its data in cache.

namespace bf::phys {

/// The curve code (30 bits) of a point given relative to a box: 0..1 on each axis.
std::uint32_t curveCode(glm::vec3 unit);

/// The curve code of a box's centre within `bounds`.
inline std::uint32_t curveCodeIn(const Aabb& box, const Aabb& bounds) {
    const glm::vec3 size = glm::max(bounds.max - bounds.min, glm::vec3(1e-6f));
    return curveCode((0.5f * (box.min + box.max) - bounds.min) / size);
}

/// Sorts (code, value) pairs by code, equal codes keeping their order (a radix sort).
void sortByCode(std::vector<std::pair<std::uint32_t, std::uint32_t>>& keyed);
/// The same over `count` pairs from `keyed`, with room for as many at `scratch`; returns
/// where the sorted pairs are (one of the two).
std::pair<std::uint32_t, std::uint32_t>*
sortByCode(std::pair<std::uint32_t, std::uint32_t>* keyed,
           std::pair<std::uint32_t, std::uint32_t>* scratch, std::size_t count);

} // namespace bf::phys

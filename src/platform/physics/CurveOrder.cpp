#include "platform/physics/CurveOrder.h"

#include <algorithm>

namespace bf::phys {
namespace {

// Spreads the low 10 bits of v so that two zero bits follow each.
std::uint32_t spreadBits(std::uint32_t v) {
    v = (v | (v << 16)) & 0x030000FFu;
    v = (v | (v << 8)) & 0x0300F00Fu;
    v = (v | (v << 4)) & 0x030C30C3u;
    v = (v | (v << 2)) & 0x09249249u;
    return v;
}

} // namespace

std::uint32_t curveCode(glm::vec3 unit) {
    glm::uvec3 q = glm::uvec3(glm::clamp(unit, 0.0f, 1.0f) * 1023.0f);
    return (spreadBits(q.x) << 2) | (spreadBits(q.y) << 1) | spreadBits(q.z);
}

// Three passes of 10 bits; several times faster than a comparison sort on large sets.
void sortByCode(std::vector<std::pair<std::uint32_t, std::uint32_t>>& keyed) {
    if (keyed.size() < 256) {
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        return;
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> other(keyed.size());
    for (int shift = 0; shift < 30; shift += 10) {
        std::uint32_t starts[1025] = {};
        for (const auto& k : keyed)
            ++starts[((k.first >> shift) & 1023u) + 1];
        for (int b = 0; b < 1024; ++b)
            starts[b + 1] += starts[b];
        for (const auto& k : keyed)
            other[starts[(k.first >> shift) & 1023u]++] = k;
        keyed.swap(other);
    }
}

} // namespace bf::phys

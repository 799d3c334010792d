#include "platform/physics/CurveOrder.h"

#include <algorithm>
#include <utility>

namespace bf::phys {
namespace {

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
constexpr SpreadTable kSpread;

// 0..1 to 0..1023, without branches: on points in no order they mispredict half the time.
std::uint32_t quantise(float u) {
    u = u > 0.0f ? u : 0.0f;
    u = u < 1.0f ? u : 1.0f;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(u * 1023.0f));
}

} // namespace

std::uint32_t curveCode(glm::vec3 unit) {
    return (kSpread.bits[quantise(unit.x)] << 2) | (kSpread.bits[quantise(unit.y)] << 1) |
           kSpread.bits[quantise(unit.z)];
}

// Three passes of 10 bits; several times faster than a comparison sort on large sets.
std::pair<std::uint32_t, std::uint32_t>*
sortByCode(std::pair<std::uint32_t, std::uint32_t>* keyed,
           std::pair<std::uint32_t, std::uint32_t>* scratch, std::size_t count) {
    if (count < 256) {
        std::stable_sort(keyed, keyed + count,
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        return keyed;
    }
    for (int shift = 0; shift < 30; shift += 10) {
        std::uint32_t starts[1025] = {};
        for (std::size_t i = 0; i < count; ++i)
            ++starts[((keyed[i].first >> shift) & 1023u) + 1];
        for (int b = 0; b < 1024; ++b)
            starts[b + 1] += starts[b];
        for (std::size_t i = 0; i < count; ++i)
            scratch[starts[(keyed[i].first >> shift) & 1023u]++] = keyed[i];
        std::swap(keyed, scratch);
    }
    return keyed;
}

void sortByCode(std::vector<std::pair<std::uint32_t, std::uint32_t>>& keyed) {
    if (keyed.size() < 256) {
        sortByCode(keyed.data(), nullptr, keyed.size());
        return;
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> other(keyed.size());
    if (sortByCode(keyed.data(), other.data(), keyed.size()) != keyed.data()) keyed.swap(other);
}

} // namespace bf::phys

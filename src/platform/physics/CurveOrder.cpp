/*
 * Sorts (code, value) pairs stably by code, with a comparison sort for short inputs and a radix
 * sort over the low 30 bits for longer ones. The vector form supplies the scratch space and leaves
 * the result in its argument.
 */
#include "platform/physics/CurveOrder.h"

#include <algorithm>
#include <utility>

namespace bf::phys {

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
        // Counts go one slot up, so the running sum makes starts[d] the first index for digit d:
        // digits 2, 0, 2 give starts[0] = 0 and starts[2] = 1.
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
    // Three passes, an odd number, end in the scratch buffer.
    if (sortByCode(keyed.data(), other.data(), keyed.size()) != keyed.data()) keyed.swap(other);
}

} // namespace bf::phys

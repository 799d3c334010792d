#pragma once
// Counts heap allocations made through the global operator new in the bench binary, so a
// benchmark can tell how many a steady frame makes.
#include <cstdint>

namespace bf {

/// Allocations made through operator new since the process started.
std::uint64_t allocationCount();

} // namespace bf

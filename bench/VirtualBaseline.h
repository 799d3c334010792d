#pragma once
// The dispatch goal's baseline: a plain virtual call through a base pointer. The classes
// live in their own translation unit and are not final, so the compiler cannot see through
// the call.
#include <cstddef>
#include <memory>
#include <vector>

namespace bf::baseline {

struct Ticker {
    virtual ~Ticker();
    virtual void tick();
    int n = 0;
};

/// `count` heap objects of a derived ticker, allocated interleaved with others so they do
/// not sit in one run, and their pointers in shuffled order.
std::vector<Ticker*> makeTickers(std::size_t count, std::vector<std::unique_ptr<Ticker>>& owned);

} // namespace bf::baseline

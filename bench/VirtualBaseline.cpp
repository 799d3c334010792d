/*
 * Builds the virtual-call baseline's objects and hands back shuffled pointers to half of them; the
 * owned vector must outlive those pointers.
 */
#include "VirtualBaseline.h"

#include <algorithm>
#include <random>

namespace bf::baseline {

Ticker::~Ticker() = default;
void Ticker::tick() {}

namespace {
struct CountingTicker : Ticker {
    char pad[40] = {};
    void tick() override { ++n; }
};
} // namespace

std::vector<Ticker*> makeTickers(std::size_t count, std::vector<std::unique_ptr<Ticker>>& owned) {
    std::vector<Ticker*> order;
    for (std::size_t i = 0; i < count; ++i) {
        owned.push_back(std::make_unique<CountingTicker>());
        order.push_back(owned.back().get());
        // This spacer never enters the order: owned grows by twice count.
        owned.push_back(std::make_unique<CountingTicker>());
    }
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    return order;
}

} // namespace bf::baseline

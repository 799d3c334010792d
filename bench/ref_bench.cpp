// Reference handles, by measurement: the shared anchor that Ref<T> uses against an
// index-plus-generation handle like RoutineId, on equal work. Each benchmark runs one phase
// over 100k refs to 100k targets, in a shuffled order as component fields point about:
//   target  - make and end 100k targets' identities (anchor allocation / table slot);
//   create  - a ref to each target;
//   copy    - copy each ref (a field copied, a list grown);
//   test    - read each ref (the live-instance test), all targets live or half ended;
//   destroy - drop each ref.
// The handle resolves through a table reached from a pointer, as a world's would be.
//
// Measured (release build, ns per ref, anchor / handle): target 45 / 9, create 2.0 / 1.5,
// copy 0.75 / 0.29, test 0.63 / 0.86 all live and 0.57 / 4.5 half ended, drop 0.79 / 0.01.
// The test is what the game does most, and anchors need no table to resolve through, so
// Ref<T> and RoutineId both use anchors.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/Ref.h"

namespace bf {
namespace {

constexpr std::size_t kRefs = 100000;

std::vector<std::size_t> shuffledOrder() {
    std::vector<std::size_t> order(kRefs);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::shuffle(order.begin(), order.end(), std::mt19937(11));
    return order;
}

void perRef(benchmark::State& state) {
    state.counters["ns_per_ref"] = benchmark::Counter(
        static_cast<double>(kRefs),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---- the shared anchor (the engine's Ref<T>) ----

struct Thing : Live {
    int payload = 0;
};

std::vector<std::unique_ptr<Thing>> makeThings() {
    std::vector<std::unique_ptr<Thing>> things(kRefs);
    for (auto& t : things)
        t = std::make_unique<Thing>();
    return things;
}

std::vector<Ref<Thing>> anchorRefs(const std::vector<std::unique_ptr<Thing>>& things) {
    std::vector<Ref<Thing>> refs;
    refs.reserve(kRefs);
    for (std::size_t i : shuffledOrder())
        refs.emplace_back(things[i].get());
    return refs;
}

void BM_Ref_Anchor_Target(benchmark::State& state) {
    std::vector<std::unique_ptr<Thing>> things(kRefs);
    for (auto _ : state) {
        for (auto& t : things)
            t = std::make_unique<Thing>(); // the anchor comes with it
        for (auto& t : things)
            t->kill();
        benchmark::DoNotOptimize(things.data());
        state.PauseTiming();
        for (auto& t : things)
            t.reset();
        state.ResumeTiming();
    }
    perRef(state);
}

void BM_Ref_Anchor_Create(benchmark::State& state) {
    auto things = makeThings();
    const auto order = shuffledOrder();
    std::vector<Ref<Thing>> refs;
    refs.reserve(kRefs);
    for (auto _ : state) {
        for (std::size_t i : order)
            refs.emplace_back(things[i].get());
        benchmark::DoNotOptimize(refs.data());
        state.PauseTiming();
        refs.clear();
        state.ResumeTiming();
    }
    perRef(state);
}

void BM_Ref_Anchor_Copy(benchmark::State& state) {
    auto things = makeThings();
    const auto refs = anchorRefs(things);
    std::vector<Ref<Thing>> copies;
    copies.reserve(kRefs);
    for (auto _ : state) {
        for (const Ref<Thing>& r : refs)
            copies.push_back(r);
        benchmark::DoNotOptimize(copies.data());
        state.PauseTiming();
        copies.clear();
        state.ResumeTiming();
    }
    perRef(state);
}

// range(0): 1 when half of the targets have ended, 0 when all live.
void BM_Ref_Anchor_Test(benchmark::State& state) {
    auto things = makeThings();
    const auto refs = anchorRefs(things);
    if (state.range(0))
        for (std::size_t i = 0; i < kRefs; i += 2)
            things[i]->kill();
    for (auto _ : state) {
        std::size_t alive = 0;
        for (const Ref<Thing>& r : refs)
            alive += r.alive() ? 1 : 0;
        benchmark::DoNotOptimize(alive);
    }
    perRef(state);
}

void BM_Ref_Anchor_Destroy(benchmark::State& state) {
    auto things = makeThings();
    for (auto _ : state) {
        state.PauseTiming();
        auto refs = anchorRefs(things);
        state.ResumeTiming();
        refs.clear();
        benchmark::DoNotOptimize(refs.data());
    }
    perRef(state);
}

// ---- index plus generation (RoutineId's scheme), prototyped for objects ----

struct Handle {
    std::uint32_t slot = 0xffffffffu;
    std::uint32_t generation = 0;
};

class HandleTable {
  public:
    Handle add(void* target) {
        std::uint32_t slot;
        if (free_.empty()) {
            slot = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back({});
        } else {
            slot = free_.back();
            free_.pop_back();
        }
        slots_[slot].target = target;
        return {slot, slots_[slot].generation};
    }
    void remove(Handle h) {
        Slot& s = slots_[h.slot];
        s.target = nullptr;
        ++s.generation;
        free_.push_back(h.slot);
    }
    void* get(Handle h) const {
        if (h.slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[h.slot];
        return s.generation == h.generation ? s.target : nullptr;
    }

  private:
    struct Slot {
        void* target = nullptr;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

HandleTable* gTable = nullptr; // stands for "the current world's table"

struct HandleRef {
    Handle h;
    Thing* get() const { return static_cast<Thing*>(gTable->get(h)); }
    bool alive() const { return get() != nullptr; }
};

struct PlainThing {
    int payload = 0;
    Handle self;
};

struct HandleWorld {
    HandleTable table;
    std::vector<std::unique_ptr<PlainThing>> things;
    HandleWorld() {
        gTable = &table;
        things.resize(kRefs);
        for (auto& t : things) {
            t = std::make_unique<PlainThing>();
            t->self = table.add(t.get());
        }
    }
    ~HandleWorld() { gTable = nullptr; }
    std::vector<HandleRef> refs() const {
        std::vector<HandleRef> out;
        out.reserve(kRefs);
        for (std::size_t i : shuffledOrder())
            out.push_back(HandleRef{things[i]->self});
        return out;
    }
};

void BM_Ref_Handle_Target(benchmark::State& state) {
    HandleTable table;
    std::vector<std::unique_ptr<PlainThing>> things(kRefs);
    for (auto _ : state) {
        for (auto& t : things) {
            t = std::make_unique<PlainThing>();
            t->self = table.add(t.get());
        }
        for (auto& t : things)
            table.remove(t->self);
        benchmark::DoNotOptimize(things.data());
        state.PauseTiming();
        for (auto& t : things)
            t.reset();
        state.ResumeTiming();
    }
    perRef(state);
}

void BM_Ref_Handle_Create(benchmark::State& state) {
    HandleWorld w;
    const auto order = shuffledOrder();
    std::vector<HandleRef> refs;
    refs.reserve(kRefs);
    for (auto _ : state) {
        for (std::size_t i : order)
            refs.push_back(HandleRef{w.things[i]->self});
        benchmark::DoNotOptimize(refs.data());
        state.PauseTiming();
        refs.clear();
        state.ResumeTiming();
    }
    perRef(state);
}

void BM_Ref_Handle_Copy(benchmark::State& state) {
    HandleWorld w;
    const auto refs = w.refs();
    std::vector<HandleRef> copies;
    copies.reserve(kRefs);
    for (auto _ : state) {
        for (const HandleRef& r : refs)
            copies.push_back(r);
        benchmark::DoNotOptimize(copies.data());
        state.PauseTiming();
        copies.clear();
        state.ResumeTiming();
    }
    perRef(state);
}

void BM_Ref_Handle_Test(benchmark::State& state) {
    HandleWorld w;
    const auto refs = w.refs();
    if (state.range(0))
        for (std::size_t i = 0; i < kRefs; i += 2)
            w.table.remove(w.things[i]->self);
    for (auto _ : state) {
        std::size_t alive = 0;
        for (const HandleRef& r : refs)
            alive += r.alive() ? 1 : 0;
        benchmark::DoNotOptimize(alive);
    }
    perRef(state);
}

void BM_Ref_Handle_Destroy(benchmark::State& state) {
    HandleWorld w;
    for (auto _ : state) {
        state.PauseTiming();
        auto refs = w.refs();
        state.ResumeTiming();
        refs.clear();
        benchmark::DoNotOptimize(refs.data());
    }
    perRef(state);
}

BENCHMARK(BM_Ref_Anchor_Target)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ref_Handle_Target)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ref_Anchor_Create)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ref_Handle_Create)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ref_Anchor_Copy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ref_Handle_Copy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ref_Anchor_Test)->ArgName("halfEnded")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ref_Handle_Test)->ArgName("halfEnded")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
// Dropping a handle costs next to nothing, so a fixed count keeps the untimed rebuilds short.
BENCHMARK(BM_Ref_Anchor_Destroy)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ref_Handle_Destroy)->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace bf

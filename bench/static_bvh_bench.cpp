// The static hierarchy's build over the yard's 10k statics, as the collision world's first
// step (rough) and its later rebuild (full) make it, on the calling thread alone or with the
// parts spread over the workers.
#include <functional>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "PhysicsScene.h"

#include "platform/physics/StaticBvh.h"
#include "platform/physics/Workers.h"

namespace bf {
namespace {

using namespace benchscene;

std::vector<phys::StaticBvh::Item> yardStatics() {
    std::vector<phys::StaticBvh::Item> items;
    std::vector<Thing> things = makeScene(10000, 2000, 1);
    for (std::size_t i = 0; i < things.size(); ++i) {
        if (things[i].mover) continue;
        auto classes = static_cast<std::uint8_t>(things[i].trigger ? 2 : 1);
        items.push_back({phys::aabbOf(things[i].shape), static_cast<std::uint32_t>(i), classes});
    }
    return items;
}

// Args: rough (0/1); threaded: 0 on the calling thread alone, 1 through the shared workers
// (which run a batch on the caller alone while the machine is busy or after a stall), 2
// through as many workers that never hold back, for the build's own critical path. The same
// hierarchy is rebuilt each time, as the collision world rebuilds its own.
void BM_Physics_StaticBuild(benchmark::State& state) {
    const bool rough = state.range(0) != 0;
    const auto threaded = state.range(1);
    const std::vector<phys::StaticBvh::Item> items = yardStatics();
    static phys::Workers eager(phys::Workers::shared().threads(), false);
    phys::StaticBvh::Runner run;
    if (threaded != 0)
        run = [threaded](int count, const std::function<void(int)>& job) {
            (threaded == 1 ? phys::Workers::shared() : eager).run(count, job);
        };
    phys::StaticBvh bvh;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<phys::StaticBvh::Item> copy = items;
        state.ResumeTiming();
        bvh.build(std::move(copy), run, rough);
        benchmark::DoNotOptimize(bvh.size());
    }
    state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_Physics_StaticBuild)
    ->ArgNames({"rough", "threaded"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Unit(benchmark::kMicrosecond);

// The collision world's first contact update over the 12k yard, fresh each time: the rough
// static build, the movers' trees and the first searches, in memory the world never touched.
void BM_Physics_FirstContacts(benchmark::State& state) {
    const std::vector<Thing> things = makeScene(10000, 2000, 1);
    std::vector<phys::ContactEvent> leaves, enters;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<phys::CollisionWorld>();
        addThings(*world, things);
        leaves.clear();
        enters.clear();
        state.ResumeTiming();
        world->updateContacts(leaves, enters);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Physics_FirstContacts)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace bf

// Frame dispatch, sleeping routines and scene loading, each against a plain baseline.
#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "platform/core/World.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

namespace bf {
namespace {

struct Tick : Component {
    int n = 0;
    void onFrame() override { ++n; }
};
struct Quiet : Component {
    int n = 0;
};
// A wait of 1000 seconds is far longer than a frame, so a measured frame normally finds the
// routines asleep and shows what waiting ones cost. The endless loop keeps a routine from
// finishing if its wait does run out.
struct Sleeper : Component {
    Routine run() {
        for (;;)
            co_await waitSeconds(1000.0);
    }
};

// Baseline: virtual calls through pointers in shuffled order, as a naive engine would.
struct Base {
    virtual ~Base() = default;
    virtual void tick() = 0;
};
struct Impl final : Base {
    int n = 0;
    // With the virtual table pointer and n this fills 64 bytes on common 64-bit targets, so
    // neighbouring objects do not share much of a cache line.
    char pad[48] = {};
    void tick() override { ++n; }
};

void BM_Core_PlainVirtualCalls(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<std::unique_ptr<Impl>> owned;
    std::vector<Base*> order;
    for (std::size_t i = 0; i < count; ++i) {
        owned.push_back(std::make_unique<Impl>());
        // Interleave other allocations so objects do not sit in one run.
        owned.push_back(std::make_unique<Impl>());
        order.push_back(owned.back().get());
    }
    // The fixed seed gives the same visiting order on each run, so timings can be compared.
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (auto _ : state) {
        for (Base* b : order)
            b->tick();
        // Makes the compiler treat the counters as read, so it cannot fold the increments of
        // several rounds into one.
        benchmark::ClobberMemory();
    }
    // The rate is count times iterations over the elapsed time, and the inversion makes it seconds
    // per call: 1000 calls over a million iterations in 2 s are 5e8 a second, or 2e-9 s each.
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Core_PlainVirtualCalls)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_Core_FrameDispatch(benchmark::State& state) {
    World world;
    const auto count = static_cast<std::size_t>(state.range(0));
    for (std::size_t i = 0; i < count; ++i) {
        SceneObject& o = world.createObject("o");
        o.addComponent<Tick>();
        o.addComponent<Quiet>(); // no hook: must cost nothing in the pass
    }
    // Runs before the timed loop so that first-frame work on the new objects stays out of the
    // result.
    world.frame();
    Time::setTimeScale(0); // no physics steps: the passes alone
    for (auto _ : state)
        world.frame();
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Core_FrameDispatch)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_Core_SleepingRoutines(benchmark::State& state) {
    World world;
    for (int i = 0; i < 1000; ++i) {
        auto& s = world.createObject("s").addComponent<Sleeper>();
        s.startRoutine(s.run());
    }
    world.frame();
    for (auto _ : state)
        world.frame();
}
BENCHMARK(BM_Core_SleepingRoutines)->Unit(benchmark::kMicrosecond);

void BM_Core_EmptyFrame(benchmark::State& state) {
    World world;
    world.frame();
    for (auto _ : state)
        world.frame();
}
BENCHMARK(BM_Core_EmptyFrame)->Unit(benchmark::kMicrosecond);

// BM_Core_ParseOnly and BM_Core_SceneLoad both use this text, so the difference between them at
// equal size is what the loader adds to a bare parse.
std::string generatedScene(int objects) {
    nlohmann::json doc;
    doc["format"] = 1;
    doc["name"] = "Bench";
    auto& list = doc["objects"] = nlohmann::json::array();
    for (int i = 0; i < objects; ++i) {
        nlohmann::json o;
        o["name"] = "Object" + std::to_string(i);
        o["id"] = "o" + std::to_string(i);
        // Values vary by index but repeat from run to run: object 28 gets x = 14, z = 0 and a turn
        // of 364 % 360 = 4.
        o["position"] = {i * 0.5, 0, i % 7};
        o["rotation"] = {0, (i * 13) % 360, 0};
        o["components"] = nlohmann::json::array({nlohmann::json{{"type", "Tick"}}});
        list.push_back(o);
    }
    return doc.dump();
}

void BM_Core_ParseOnly(benchmark::State& state) {
    std::string text = generatedScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetLabel("bare JSON parse");
}
BENCHMARK(BM_Core_ParseOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Core_SceneLoad(benchmark::State& state) {
    std::string text = generatedScene(static_cast<int>(state.range(0)));
    World world;
    for (auto _ : state) {
        // A fresh staging area for each pass, since adopt takes its objects by move.
        StagedScene staged;
        std::string error;
        if (!SceneLoader::stageText(world, text, "bench.scene.json", staged, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        world.adopt(std::move(staged.objects), staged.roots, nullptr);
        // Unloading and the frame after it run off the clock, so each load starts without the last
        // scene and its time covers loading alone.
        state.PauseTiming();
        world.unloadScene();
        world.frame();
        state.ResumeTiming();
    }
    state.SetLabel("parse + check + build + hooks");
}
BENCHMARK(BM_Core_SceneLoad)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
BF_COMPONENT(Tick)
} // namespace bf

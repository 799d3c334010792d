// The GL back end drawing GamePlay with a level running, off-screen at 1280×720 under
// the context the display gives (Mesa's software renderer under Xvfb). The baseline is
// the same frames with no back end: what the rest of the frame costs. CPU submission is the
// drawing thread's CPU time, which under the software renderer includes its own vertex
// work on that thread; prepare_ms is the back end's batching alone.
#include <chrono>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "platform/core/World.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/render/gl/GlTestContext.h"
#include "platform/scene/SceneManager.h"
#include "session/gameManager.h"

namespace bf {
namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Goal_RenderFrame(benchmark::State& state) {
    test::GlTestContext context;
    if (!context.ok()) {
        state.SkipWithError(context.why().c_str());
        return;
    }
    World world;
    const std::string content = SceneManager::defaultContentDir();
    world.scenes().setContentDir(content);
    Screen::setSize(1280, 720);
    GlRenderOptions options;
    options.presentToWindow = false;
    options.contentDir = content;
    auto owned = std::make_unique<GlRenderBackend>(1280, 720, options);
    GlRenderBackend* gl = owned.get();
    if (!gl->ok()) {
        state.SkipWithError(gl->error().c_str());
        return;
    }
    if (!world.scenes().loadNow("GamePlay")) {
        state.SkipWithError(world.scenes().lastError().c_str());
        return;
    }
    for (int i = 0; i < 30; ++i)
        world.frame();
    if (gameManager* gm = gameManager::instance.get()) gm->OK_Objective();
    for (int i = 0; i < 120; ++i) // the level settles before the back end joins
        world.frame();

    // Baseline: the same frames without drawing.
    const int baselineFrames = 200;
    auto start = Clock::now();
    for (int i = 0; i < baselineFrames; ++i)
        world.frame();
    const double baselineMs = msSince(start) / baselineFrames;

    world.service<RenderWorld>().setBackend(std::move(owned));
    for (int i = 0; i < 10; ++i) // shaders, meshes and glyphs made on first use
        world.frame();
    glFinish();
    std::int64_t frames = 0;
    double submitMs = 0, submitWallMs = 0, prepareMs = 0;
    int shadowReused = 0;
    start = Clock::now();
    for (auto _ : state) {
        world.frame();
        glFinish(); // the frame is done only when the renderer is
        submitMs += gl->lastStats().cpuSubmitMs;
        submitWallMs += gl->lastStats().submitWallMs;
        prepareMs += gl->lastStats().prepareMs;
        shadowReused += gl->lastStats().shadowReused ? 1 : 0;
        ++frames;
    }
    const double ms = msSince(start) / double(frames);
    state.counters["ms_per_frame"] = ms;
    state.counters["draw_calls"] = gl->lastStats().drawCalls;
    state.counters["instances"] = gl->lastStats().instances;
    state.counters["cpu_submit_ms"] = submitMs / double(frames);
    state.counters["submit_wall_ms"] = submitWallMs / double(frames);
    state.counters["prepare_ms"] = prepareMs / double(frames);
    state.counters["shadow_instances"] = gl->lastStats().shadowInstances;
    state.counters["shadow_map_kept"] = double(shadowReused) / double(frames);
    state.counters["baseline_ms_no_drawing"] = baselineMs;
    state.counters["ratio_vs_no_drawing"] = ms / baselineMs;
    state.counters["samples"] = gl->samples();
}
BENCHMARK(Goal_RenderFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
} // namespace bf

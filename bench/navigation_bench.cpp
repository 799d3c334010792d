// Path finding for navigation agents across a factory hall: 100 m × 100 m, 200 racks and
// machines as static box colliders, a walker going from one corner to the opposite one.
// Goal_NavPath times one route on the built grid (the grid is built once, as the
// game does until a static collider moves) and, in the same run, its baseline: as many
// textbook Dijkstra searches (std::priority_queue, no heuristic, no reuse of buffers) over
// the same cells between the same end points. BM_NavGridBuild rebuilds the grid each time.
#include <benchmark/benchmark.h>

#include <chrono>

#include <cmath>
#include <cstdint>
#include <queue>
#include <random>
#include <vector>

#include "platform/core/World.h"
#include "platform/navigation/NavMap.h"
#include "platform/physics/BoxCollider.h"

namespace {

using namespace bf;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr float kHall = 100.0f;
constexpr int kObstacles = 200;
const Vec3 kFrom{-48, 0, -48};
const Vec3 kTo{48, 0, 48};

struct Rack {
    Vec3 centre;
    Vec3 size;
};

std::vector<Rack> hallRacks() {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> pos(-kHall / 2 + 3, kHall / 2 - 3);
    std::uniform_real_distribution<float> extent(1.0f, 4.0f);
    std::vector<Rack> racks;
    while (static_cast<int>(racks.size()) < kObstacles) {
        Rack r{{pos(rng), 1.5f, pos(rng)}, {extent(rng), 3.0f, extent(rng)}};
        // Keep the two corners where the walker starts and ends free.
        if (glm::distance(Vec2(r.centre.x, r.centre.z), Vec2(kFrom.x, kFrom.z)) < 5) continue;
        if (glm::distance(Vec2(r.centre.x, r.centre.z), Vec2(kTo.x, kTo.z)) < 5) continue;
        racks.push_back(r);
    }
    return racks;
}

void buildHall(World& world) {
    SceneObject& floor = world.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().size = {kHall, 1, kHall};
    for (const Rack& r : hallRacks()) {
        SceneObject& o = world.createObject("Rack");
        o.transform().setPosition(r.centre);
        o.addComponent<BoxCollider>().size = r.size;
    }
    world.frame();
}

// The same cells as the grid: 0.5 m cells blocked where their centre is within a rack grown
// by the walker's 0.4 m radius, over the racks' bounds plus a 3.4 m margin.
struct PlainGrid {
    int w = 0, h = 0;
    float minX = 0, minZ = 0, cell = 0.5f;
    std::vector<std::uint8_t> blocked;
    int cellOf(const Vec3& p) const {
        return static_cast<int>((p.z - minZ) / cell) * w + static_cast<int>((p.x - minX) / cell);
    }
};

PlainGrid plainGrid() {
    PlainGrid g;
    const float grow = 3.4f;
    float minX = 1e9f, minZ = 1e9f, maxX = -1e9f, maxZ = -1e9f;
    std::vector<Rack> racks = hallRacks();
    for (const Rack& r : racks) {
        minX = std::min(minX, r.centre.x - r.size.x / 2);
        maxX = std::max(maxX, r.centre.x + r.size.x / 2);
        minZ = std::min(minZ, r.centre.z - r.size.z / 2);
        maxZ = std::max(maxZ, r.centre.z + r.size.z / 2);
    }
    g.minX = minX - grow;
    g.minZ = minZ - grow;
    g.w = static_cast<int>(std::ceil((maxX + grow - g.minX) / g.cell));
    g.h = static_cast<int>(std::ceil((maxZ + grow - g.minZ) / g.cell));
    g.blocked.assign(static_cast<std::size_t>(g.w * g.h), 0);
    for (int z = 0; z < g.h; ++z) {
        for (int x = 0; x < g.w; ++x) {
            const float cx = g.minX + (x + 0.5f) * g.cell, cz = g.minZ + (z + 0.5f) * g.cell;
            for (const Rack& r : racks) {
                if (std::abs(cx - r.centre.x) <= r.size.x / 2 + 0.4f &&
                    std::abs(cz - r.centre.z) <= r.size.z / 2 + 0.4f)
                    g.blocked[static_cast<std::size_t>(z * g.w + x)] = 1;
            }
        }
    }
    return g;
}

// Textbook Dijkstra over the plain grid; returns the route length in metres.
float dijkstra(const PlainGrid& g, int start, int goal) {
    std::vector<float> dist(g.blocked.size(), 1e30f);
    std::vector<int> parent(g.blocked.size(), -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    dist[static_cast<std::size_t>(start)] = 0;
    open.push({0, start});
    while (!open.empty()) {
        auto [d, c] = open.top();
        open.pop();
        if (d > dist[static_cast<std::size_t>(c)]) continue;
        if (c == goal) break;
        const int cx = c % g.w, cz = c / g.w;
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = cx + dx, nz = cz + dz;
                if ((dx == 0 && dz == 0) || nx < 0 || nz < 0 || nx >= g.w || nz >= g.h) continue;
                const int n = nz * g.w + nx;
                if (g.blocked[static_cast<std::size_t>(n)]) continue;
                const float nd = d + ((dx != 0 && dz != 0) ? 1.41421356f : 1.0f);
                if (nd < dist[static_cast<std::size_t>(n)]) {
                    dist[static_cast<std::size_t>(n)] = nd;
                    parent[static_cast<std::size_t>(n)] = c;
                    open.push({nd, n});
                }
            }
        }
    }
    benchmark::DoNotOptimize(parent.data());
    return dist[static_cast<std::size_t>(goal)] * g.cell;
}

void Goal_NavPath(benchmark::State& state) {
    World world;
    buildHall(world);
    NavMap& map = world.service<NavMap>();
    auto begin = Clock::now();
    NavPath path = map.route(kFrom, kTo); // builds the grid
    const double buildMs = msSince(begin);
    if (path.corners.size() < 2) state.SkipWithError("the straight line is not blocked");
    const PlainGrid plain = plainGrid();
    std::int64_t paths = 0;
    double oursMs = 0;
    for (auto _ : state) {
        begin = Clock::now();
        map.route(kFrom, kTo, path);
        oursMs += msSince(begin);
        benchmark::DoNotOptimize(path.corners.data());
        ++paths;
    }
    // The baseline on equal work: as many searches between the same cells.
    float baselineLength = 0;
    begin = Clock::now();
    for (std::int64_t i = 0; i < paths; ++i)
        baselineLength = dijkstra(plain, plain.cellOf(kFrom), plain.cellOf(kTo));
    const double baselineMs = msSince(begin);
    const double ours = oursMs / static_cast<double>(paths);
    const double baseline = baselineMs / static_cast<double>(paths);
    state.counters["ms_per_path"] = ours;
    state.counters["baseline_ms_dijkstra"] = baseline;
    state.counters["ratio_vs_dijkstra"] = ours / baseline;
    state.counters["build_ms"] = buildMs;
    state.counters["corners"] = static_cast<double>(path.corners.size());
    state.counters["length_m"] = path.lengthFrom(kFrom);
    state.counters["baseline_length_m"] = baselineLength;
}
BENCHMARK(Goal_NavPath)->Unit(benchmark::kMicrosecond);

void BM_NavGridBuild(benchmark::State& state) {
    World world;
    buildHall(world);
    NavMap& map = world.service<NavMap>();
    SceneObject* mover = world.findObject("Rack");
    float nudge = 0;
    for (auto _ : state) {
        // Moving one static collider makes the next route rebuild the grid.
        nudge = nudge > 0 ? 0.0f : 0.01f;
        mover->transform().setPosition(hallRacks().front().centre + Vec3(nudge, 0, 0));
        benchmark::DoNotOptimize(map.route(kFrom, kTo));
    }
    state.counters["builds"] = map.builds();
}
BENCHMARK(BM_NavGridBuild)->Unit(benchmark::kMicrosecond);

} // namespace

// The performance goals, one benchmark each. Every benchmark measures its baseline in the
// same run, on equal work, and reports both as counters so one run says how far we are.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <nlohmann/json.hpp>

#include "AllocationCounter.h"
#include "PhysicsScene.h"
#include "VirtualBaseline.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CapsuleController.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/SqlitePreferences.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "session/gameManager.h"

namespace bf {
namespace {

using namespace benchscene;
using Clock = std::chrono::steady_clock;

// Fractional milliseconds; callers multiply by 1000 for microseconds or by 1e6 for nanoseconds.
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Percentiles {
    double p50 = 0, p99 = 0, max = 0;
};
// Takes a copy because it sorts. Of 200 samples the median is v[100], p99 is v[198] and the
// maximum v[199]. With 100 samples or fewer p99 is the maximum itself, and no samples give zeros.
Percentiles percentiles(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)], v.back()};
}

std::string contentDir() {
    return SceneManager::defaultContentDir();
}

// A file that cannot be opened gives empty text and no error here, so a wrong path first shows up
// when the text is loaded.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- dispatch ----

struct GoalTick : Component {
    int n = 0;
    void onFrame() override { ++n; }
};
struct GoalQuiet : Component {};

void Goal_Dispatch(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    World world;
    for (std::size_t i = 0; i < count; ++i) {
        SceneObject& o = world.createObject("o");
        o.addComponent<GoalTick>();
        o.addComponent<GoalQuiet>(); // no hook: must cost nothing in the pass
    }
    world.frame();
    Time::setTimeScale(0); // no physics steps: the passes alone
    auto start = Clock::now();
    // The baseline below repeats exactly this number of rounds, so both sides make the same number
    // of calls.
    std::int64_t frames = 0;
    for (auto _ : state) {
        world.frame();
        ++frames;
    }
    // Milliseconds to nanoseconds, over all calls: 100 frames of 10000 objects in 5 ms are 5e6 ns
    // over 1e6 calls, or 5 ns each.
    double ours = msSince(start) * 1e6 / static_cast<double>(frames * std::int64_t(count));

    std::vector<std::unique_ptr<baseline::Ticker>> owned;
    std::vector<baseline::Ticker*> order = baseline::makeTickers(count, owned);
    start = Clock::now();
    for (std::int64_t f = 0; f < frames; ++f) {
        for (baseline::Ticker* t : order)
            t->tick();
        // Keeps the compiler from merging the increments of several rounds, which would make the
        // baseline look faster than it is.
        benchmark::ClobberMemory();
    }
    double base = msSince(start) * 1e6 / static_cast<double>(frames * std::int64_t(count));
    state.counters["ns_per_call"] = ours;
    state.counters["baseline_ns_per_call"] = base;
    // 1 means a hook call costs as much as a plain virtual call; 2 means twice as much.
    state.counters["ratio_vs_virtual"] = ours / base;
}
BENCHMARK(Goal_Dispatch)->Arg(10000);

// ---- routines ----

struct Waker : Component {
    enum class Mode { NextFrame, ZeroWait, Random };
    Mode mode = Mode::NextFrame;
    float wait = 0;
    Routine run() {
        for (;;) {
            if (mode == Mode::NextFrame)
                co_await nextFrame();
            else
                co_await waitSeconds(mode == Mode::ZeroWait ? 0.0 : wait);
        }
    }
};

// Builds its own world for each call, so the modes cannot disturb each other. Returns the average
// microseconds per frame, with setup and warm-up left out.
double routineFrameMicros(Waker::Mode mode, int count, int frames) {
    World world;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> wait(1.0f / 60.0f, 1.0f);
    for (int i = 0; i < count; ++i) {
        auto& w = world.createObject("w").addComponent<Waker>();
        w.mode = mode;
        // Drawn in all modes but used only by Random. The differing waits keep the routines from
        // all waking in the same frame.
        w.wait = wait(rng);
        w.startRoutine(w.run());
    }
    for (int i = 0; i < 120; ++i) // past the first waits, into the steady state
        world.frame();
    auto start = Clock::now();
    for (int i = 0; i < frames; ++i)
        world.frame();
    return msSince(start) * 1000.0 / frames;
}

double emptyFrameMicros(int frames) {
    World world;
    world.frame();
    auto start = Clock::now();
    for (int i = 0; i < frames; ++i)
        world.frame();
    return msSince(start) * 1000.0 / frames;
}

// Each round runs the three modes and the empty world for 600 frames apiece, and the counters
// average over the rounds. The benchmark's own time also includes world building and warm-up, so
// the counters are the figures to read.
void Goal_RoutinesWake(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    double next = 0, zero = 0, random = 0, empty = 0;
    int rounds = 0;
    for (auto _ : state) {
        next += routineFrameMicros(Waker::Mode::NextFrame, count, 600);
        zero += routineFrameMicros(Waker::Mode::ZeroWait, count, 600);
        random += routineFrameMicros(Waker::Mode::Random, count, 600);
        empty += emptyFrameMicros(600);
        ++rounds;
    }
    state.counters["us_per_frame_next_frame"] = next / rounds;
    state.counters["us_per_frame_wait_zero"] = zero / rounds;
    state.counters["us_per_frame_random_wait"] = random / rounds;
    state.counters["baseline_us_empty_frame"] = empty / rounds;
}
BENCHMARK(Goal_RoutinesWake)->Arg(1000)->Unit(benchmark::kMillisecond);

// ---- physics step ----

std::vector<SceneObject*> buildEngineScene(World& w, const std::vector<Thing>& things) {
    std::vector<SceneObject*> movers;
    for (const Thing& t : things) {
        SceneObject& o = w.createObject("o");
        o.transform().setPositionAndRotation(t.shape.center, t.rotation);
        Collider* c = nullptr;
        if (t.shape.kind == phys::ShapeKind::Sphere) {
            auto& s = o.addComponent<SphereCollider>();
            s.radius = t.shape.radius;
            c = &s;
        } else if (t.shape.kind == phys::ShapeKind::Capsule) {
            auto& k = o.addComponent<CapsuleCollider>();
            k.radius = t.shape.radius;
            // The component's height includes both caps, unlike Bullet's: a segment of 2 with
            // radius 0.5 is 3 high here and 2 in BulletScene.
            k.height = glm::length(t.shape.b - t.shape.a) + 2.0f * t.shape.radius;
            c = &k;
        } else {
            auto& b = o.addComponent<BoxCollider>();
            // The component takes full edge lengths, the shape half of them.
            b.size = 2.0f * t.shape.halfExtents;
            c = &b;
        }
        c->isTrigger = t.trigger;
        if (t.mover) {
            o.addComponent<PhysicsBody>();
            movers.push_back(&o);
        }
    }
    return movers;
}

// Arg: colliders in all, one in six moving, at the density of the 12k yard.
void Goal_PhysicsStep(benchmark::State& state) {
    const int total = static_cast<int>(state.range(0));
    const int movers = total / 6, statics = total - movers;
    // The area grows with the square of the extent, so the root keeps the density level: 60000
    // colliders are five times as many and get an extent of about 224, five times the area. The
    // height does not change.
    const float extent = kExtent * std::sqrt(static_cast<float>(total) / 12000.0f);
    std::vector<Thing> things = makeScene(statics, movers, 1, extent);
    // Copied before anything moves, so that Bullet starts from the same positions.
    std::vector<Thing> bulletThings = things;

    World w;
    std::vector<SceneObject*> moving = buildEngineScene(w, things);
    PhysicsWorld& p = w.service<PhysicsWorld>();
    auto start = Clock::now();
    // Timed apart from the rest, because this first step meets all the colliders at once and would
    // distort the percentiles.
    p.physicsStep();
    const double first = msSince(start);
    std::vector<double> steps;
    for (auto _ : state) {
        // Motion and transform writes happen before the clock starts, so a sample covers the
        // physics step alone. The Bullet loop below does the same.
        for (std::size_t i = 0; i < moving.size(); ++i) {
            Thing& t = things[static_cast<std::size_t>(statics) + i];
            advance(t, extent);
            moving[i]->transform().setPosition(t.shape.center);
        }
        start = Clock::now();
        p.physicsStep();
        steps.push_back(msSince(start));
    }
    Percentiles ours = percentiles(steps);

    // Bullet: the same scene and motion, its broad phase keeping only the pairs we track.
    BulletScene bullet(bulletThings, true);
    std::vector<double> bulletSteps;
    // At most 200 steps are enough for a median, which is the one figure the ratio uses.
    const std::size_t bulletRuns = std::min<std::size_t>(steps.size(), 200);
    for (std::size_t s = 0; s < bulletRuns; ++s) {
        // BulletScene holds the statics too, so the index into the things is also the index for
        // place.
        for (std::size_t i = static_cast<std::size_t>(statics); i < bulletThings.size(); ++i) {
            advance(bulletThings[i], extent);
            bullet.place(i, bulletThings[i]);
        }
        start = Clock::now();
        bullet.step();
        bulletSteps.push_back(msSince(start));
    }
    Percentiles base = percentiles(bulletSteps);
    state.counters["p50_ms"] = ours.p50;
    state.counters["p99_ms"] = ours.p99;
    state.counters["max_ms"] = ours.max;
    state.counters["first_ms"] = first;
    state.counters["bullet_p50_ms"] = base.p50;
    state.counters["ratio_vs_bullet"] = ours.p50 / base.p50;
}
// Two seconds of steps: a few hundred even in the large yard, so p99 is not just the max.
BENCHMARK(Goal_PhysicsStep)->Arg(12000)->Arg(60000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---- ray casts ----

// Layer 2 is left out of the default mask; Bullet gets the same filter through its groups.
constexpr int kSkippedLayer = 2;
// One thing in sixteen, so 625 of the 10000.
bool onSkippedLayer(std::size_t i) {
    return i % 16 == 0;
}

struct BulletRayFilter : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    // Replaces Bullet's own group and mask test. The 2 is the group that Goal_Raycast gives to
    // things on the skipped layer; the others get 1.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_collisionFilterGroup != 2;
    }
};

// Bullet takes two end points where our ray has a direction and a length. The fraction runs along
// that segment, so 0.25 of a ray 20 long is a hit at 5; a miss leaves it at 1.
bool bulletRay(BulletScene& bullet, const Ray& r, float& fraction) {
    btVector3 from(r.from.x, r.from.y, r.from.z);
    glm::vec3 e = r.from + r.dir * r.length;
    btVector3 to(e.x, e.y, e.z);
    BulletRayFilter cb(from, to);
    bullet.world().rayTest(from, to, cb);
    fraction = cb.m_closestHitFraction;
    return cb.hasHit();
}

// Rays that graze a shape are answered differently by the two kernels (Bullet's box test
// counts near misses of turned boxes; ours is exact): those few are left out of both sides,
// so the hit counts must then agree, which checks that both apply the same filter.
void Goal_Raycast(benchmark::State& state) {
    // The cold run leaves out optimize() and casts into the world as the adds left it.
    const bool cold = state.range(0) == 1;
    std::vector<Thing> things = makeScene(10000, 0, 2);
    BulletScene bullet(things, false, [](std::size_t k) { return onSkippedLayer(k) ? 2 : 1; });
    auto makeOurs = [&] {
        auto world = std::make_unique<phys::CollisionWorld>();
        for (std::size_t i = 0; i < things.size(); ++i) {
            phys::ProxyDesc d;
            d.shape = things[i].shape;
            d.key = d.owner = static_cast<std::uint32_t>(i + 1);
            d.trigger = things[i].trigger;
            d.layer = onSkippedLayer(i) ? kSkippedLayer : 0;
            world->add(d);
        }
        return world;
    };
    std::vector<Ray> candidates = makeRays(4096), rays;
    {
        // A separate world for choosing the rays, so that the timed world has not answered any ray
        // before the clock starts.
        auto probe = makeOurs();
        for (const Ray& r : candidates) {
            phys::RayHit hit;
            float fraction = 0;
            bool ours = probe->raycast(r.from, r.dir, r.length, PhysicsWorld::kDefaultRaycastLayers,
                                       true, hit);
            // Compares hit or miss only; the distances may differ.
            if (ours == bulletRay(bullet, r, fraction)) rays.push_back(r);
        }
    }
    const std::size_t leftOut = candidates.size() - rays.size();
    auto world = makeOurs();
    if (!cold) world->optimize();
    std::size_t hitsOurs = 0, i = 0;
    auto start = Clock::now();
    for (auto _ : state) {
        // Wraps around when there are more iterations than rays. i ends as the number of casts,
        // and Bullet then repeats the same sequence for the same count.
        const Ray& r = rays[i++ % rays.size()];
        phys::RayHit hit;
        hitsOurs +=
            world->raycast(r.from, r.dir, r.length, PhysicsWorld::kDefaultRaycastLayers, true, hit);
        benchmark::DoNotOptimize(hit);
    }
    const double ours = msSince(start) * 1e6 / static_cast<double>(i);
    const std::size_t rayCount = i;

    std::size_t hitsBullet = 0;
    start = Clock::now();
    for (std::size_t k = 0; k < rayCount; ++k) {
        float fraction = 0;
        hitsBullet += bulletRay(bullet, rays[k % rays.size()], fraction);
        benchmark::DoNotOptimize(fraction);
    }
    const double base = msSince(start) * 1e6 / static_cast<double>(rayCount);
    state.counters["ns_per_ray"] = ours;
    state.counters["bullet_ns_per_ray"] = base;
    state.counters["ratio_vs_bullet"] = ours / base;
    state.counters["hits_ours"] = static_cast<double>(hitsOurs);
    state.counters["hits_baseline"] = static_cast<double>(hitsBullet);
    state.counters["grazing_rays_left_out"] = static_cast<double>(leftOut);
    // The hit totals must match exactly, and at most 1% of the candidates may be left out: 40 of
    // 4096 pass, 41 do not. Otherwise the speed ratio would compare unequal work.
    if (hitsOurs != hitsBullet || leftOut * 100 > candidates.size())
        state.SkipWithError("ray hits differ from the baseline: the filters disagree");
}
BENCHMARK(Goal_Raycast)->ArgName("cold")->Arg(0)->Arg(1);

// ---- capsule moves through the component ----

void Goal_CapsuleMove(benchmark::State& state) {
    World w;
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> xz(-50.0f, 50.0f), u(0.0f, 1.0f);
    SceneObject& floor = w.createObject("floor");
    // Half the floor's thickness down, which puts its top at y = 0, the level the obstacles are
    // placed against.
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().size = {120, 1, 120};
    for (int i = 0; i < 3000; ++i) {
        SceneObject& o = w.createObject("obstacle");
        glm::quat yaw = glm::angleAxis(6.2831853f * u(rng), glm::vec3(0, 1, 0));
        glm::vec3 at(xz(rng), 0, xz(rng));
        auto& box = o.addComponent<BoxCollider>();
        switch (i % 3) {
        case 0: // wall
            o.transform().setPositionAndRotation(at + glm::vec3(0, 1.5f, 0), yaw);
            box.size = {4.0f, 3.0f, 0.4f};
            break;
        // The box is 0.2 to 0.4 high around y = 0.1, so its top lies 0.2 to 0.3 above the floor
        // and its bottom at or below it.
        case 1: // step
            o.transform().setPositionAndRotation(at + glm::vec3(0, 0.1f, 0), yaw);
            box.size = {2.0f, 0.2f + 0.2f * u(rng), 2.0f};
            break;
        default: { // ramp
            // Slopes run from 15 to 60 degrees. The tilt is applied before the yaw, so ramps face
            // all ways without changing their steepness.
            glm::quat tilt =
                glm::angleAxis(glm::radians(15.0f + 45.0f * u(rng)), glm::vec3(0, 0, 1));
            o.transform().setPositionAndRotation(at, yaw * tilt);
            box.size = {4.0f, 0.6f, 2.0f};
        }
        }
    }
    std::vector<CapsuleController*> walkers;
    for (int i = 0; i < 16; ++i) {
        SceneObject& o = w.createObject("walker");
        o.transform().setPosition({xz(rng), 1.5f, xz(rng)});
        walkers.push_back(&o.addComponent<CapsuleController>());
    }
    Time::setTimeScale(0);
    w.frame(); // colliders enter the physics world
    // With a time scale of zero the frame runs no physics step, so one is made by hand before the
    // first move.
    w.service<PhysicsWorld>().physicsStep();
    std::vector<glm::vec3> velocity(walkers.size());
    std::size_t moves = 0;
    const float dt = 1.0f / 60.0f;
    auto start = Clock::now();
    for (auto _ : state) {
        const std::size_t k = moves % walkers.size();
        CapsuleController& c = *walkers[k];
        // True for 16 moves in each 960, one per walker, so each walker gets a new heading after
        // 60 of its own moves, a second at this dt. It also holds for the first 16 moves, which
        // gives all of them a starting velocity.
        if (moves % (walkers.size() * 60) < walkers.size()) {
            float a = 6.2831853f * u(rng);
            velocity[k] = glm::vec3(std::cos(a), 0, std::sin(a)) * 6.0f;
        }
        // A walker covers 0.1 sideways per move. On the ground a small downward push keeps it in
        // contact; in the air it sinks at a steady 8 units a second, with no build-up of speed.
        c.move((velocity[k] + glm::vec3(0, c.isGrounded() ? -1.0f : -8.0f, 0)) * dt);
        glm::vec3 at = c.object().transform().position();
        if (std::abs(at.x) > 48 || std::abs(at.z) > 48) velocity[k] = -velocity[k];
        ++moves;
    }
    state.counters["us_per_move"] = msSince(start) * 1000.0 / static_cast<double>(moves);
}
BENCHMARK(Goal_CapsuleMove);

// ---- scene load ----

bool loadInto(World& world, const std::string& text, std::string& error) {
    StagedScene staged;
    if (!SceneLoader::stageText(world, text, "GamePlay.scene.json", staged, error)) return false;
    world.adopt(std::move(staged.objects), staged.roots, nullptr);
    return true;
}

void Goal_SceneLoadCold(benchmark::State& state) {
    // Read once, before any clock starts, so the times hold no disk access for this text.
    const std::string text = readFile(contentDir() + "/GamePlay.scene.json");
    std::string error;
    double first = 0;
    {
        World world;
        world.scenes().setContentDir(contentDir());
        auto start = Clock::now();
        if (!loadInto(world, text, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // The first load in this benchmark is reported on its own, since later ones may find
        // caches already warm.
        first = msSince(start);
    }
    double total = 0;
    std::int64_t loads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each load gets a new world. Building it and destroying it in reset() both happen while
        // timing is paused.
        auto world = std::make_unique<World>();
        world->scenes().setContentDir(contentDir());
        state.ResumeTiming();
        auto start = Clock::now();
        loadInto(*world, text, error);
        total += msSince(start);
        ++loads;
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    // The baseline is the loader's own reader over the same text: the in-place parse with
    // its depth limit and checks, as json::parseInPlace does it for every scene file.
    auto start = Clock::now();
    // As many parses as loads, each into a new document, so both averages rest on the same number
    // of runs.
    for (std::int64_t i = 0; i < loads; ++i) {
        json::Document doc;
        if (!json::parseInPlace(text, doc, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(doc.root);
    }
    const double parse = msSince(start) / static_cast<double>(loads);
    const double ms = total / static_cast<double>(loads);
    state.counters["ms"] = ms;
    state.counters["first_ms"] = first;
    // A value of 3 would mean that loading the scene takes as long as parsing its text three
    // times.
    state.counters["parse_ms"] = parse;
    state.counters["ratio_vs_parse"] = ms / parse;
}
BENCHMARK(Goal_SceneLoadCold)->Unit(benchmark::kMillisecond);

// ---- durable preference writes ----

void Goal_PrefsWrite(benchmark::State& state) {
    namespace fs = std::filesystem;
    // The process id keeps two runs at the same time out of each other's store.
    fs::path dir = fs::temp_directory_path() / ("bf-goal-prefs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::vector<double> micros;
    {
        // The inner scope closes the store before its directory is removed below.
        SqlitePreferences prefs((dir / "prefs.sqlite").string());
        // Without a file the writes would not reach the disk, and the times would say nothing
        // about durable writes.
        if (!prefs.persists()) {
            state.SkipWithError("the store did not open a file");
            return;
        }
        int value = 0;
        for (auto _ : state) {
            auto start = Clock::now();
            // The value changes on each write, so none can be skipped as already stored.
            prefs.setInt("Level_Number01", ++value);
            micros.push_back(msSince(start) * 1000.0);
        }
    }
    fs::remove_all(dir);
    Percentiles p = percentiles(micros);
    state.counters["median_us"] = p.p50;
    state.counters["p99_us"] = p.p99;
    state.counters["max_us"] = p.max;
}
// A fixed count, so p99 is sample 4950 of 5000 and 49 slower writes lie above it.
BENCHMARK(Goal_PrefsWrite)->Iterations(5000);

// ---- a gameplay frame ----

void Goal_GamePlayFrame(benchmark::State& state) {
    World world;
    world.scenes().setContentDir(contentDir());
    if (!world.scenes().loadNow("GamePlay")) {
        state.SkipWithError(world.scenes().lastError().c_str());
        return;
    }
    for (int i = 0; i < 30; ++i)
        world.frame();
    // Called after 30 frames, when the scene has had time to start. If there is no manager the
    // call is left out and the frames are measured all the same.
    if (gameManager* gm = gameManager::instance.get()) gm->OK_Objective();
    for (int i = 0; i < 600; ++i) // the level settles: equipment started, caches warm
        world.frame();
    // Read after the settling frames, so loading and warm-up do not count towards the allocations
    // per frame.
    const std::uint64_t allocsBefore = allocationCount();
    std::int64_t frames = 0;
    auto start = Clock::now();
    for (auto _ : state) {
        world.frame();
        ++frames;
    }
    const double us = msSince(start) * 1000.0 / static_cast<double>(frames);
    state.counters["us_per_frame"] = us;
    // The difference of two readings over the measured frames: 3000 allocations in 1000 frames
    // give 3.
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocationCount() - allocsBefore) / static_cast<double>(frames);
}
BENCHMARK(Goal_GamePlayFrame)->Unit(benchmark::kMicrosecond);

} // namespace
BF_COMPONENT(GoalTick)
BF_COMPONENT(GoalQuiet)
BF_COMPONENT(Waker)
} // namespace bf

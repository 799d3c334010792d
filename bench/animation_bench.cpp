// Animation phase costs per frame: controllers running a fade clip, IK limbs, path followers
// and jump tweens. BM_Animation_BareFrames is the baseline: the same objects, nothing
// animated, so each result minus it is what the animation service adds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/animation/AnimationAsset.h"
#include "platform/animation/AnimationController.h"
#include "platform/animation/JumpTween.h"
#include "platform/animation/PathFollower.h"
#include "platform/animation/TwoBoneIk.h"
#include "platform/core/World.h"

namespace {

using namespace bf;

// Idle moves to Pulse while Go is true, and Pulse returns to Idle at its end. The benchmark never
// sets Go back to false, so the controllers keep cycling and the clip's two tracks keep being
// worked on.
const char* kPulse = R"({ "format": 1, "parameters": { "Go": false },
  "states": [ { "name": "Idle", "length": 1, "loop": true,
                "transitions": [ { "to": "Pulse", "when": { "Go": true } } ] },
              { "name": "Pulse", "length": 0.5,
                "clip": [ { "property": "position", "keys": [[0, [0,0,0]], [0.5, [0,1,0]]] },
                          { "property": "scale", "keys": [[0, [1,1,1]], [0.5, [2,2,2]]] } ],
                "transitions": [ { "to": "Idle", "atEnd": true } ] } ] })";

void BM_Animation_BareFrames(benchmark::State& state) {
    World world;
    for (int i = 0; i < state.range(0); ++i)
        world.createObject("o" + std::to_string(i));
    for (auto _ : state)
        world.frame();
}
BENCHMARK(BM_Animation_BareFrames)->Arg(100)->Arg(1000);

void BM_Animation_Controllers(benchmark::State& state) {
    World world;
    std::string error;
    // Parsed once, outside the timed loop, and given to all controllers, so the result holds no
    // parsing cost.
    auto asset = AnimationAsset::parse(kPulse, "bench", "Pulse", error);
    for (int i = 0; i < state.range(0); ++i) {
        auto& c = world.createObject("o" + std::to_string(i)).addComponent<AnimationController>();
        c.setAsset(asset);
        c.setBool("Go", true);
    }
    for (auto _ : state)
        world.frame();
}
BENCHMARK(BM_Animation_Controllers)->Arg(100)->Arg(1000);

void BM_Animation_PathFollowers(benchmark::State& state) {
    World world;
    for (int i = 0; i < state.range(0); ++i) {
        SceneObject& o = world.createObject("o" + std::to_string(i));
        // The object stays inactive while the fields are filled in, so the follower goes live with
        // its path complete.
        o.setActive(false);
        auto& f = o.addComponent<PathFollower>();
        // With closed set, the last point leads back to the first and the four form a diamond
        // around (5, 0, 0).
        f.points = {{0, 0, 0}, {5, 0, 5}, {10, 0, 0}, {5, 0, -5}};
        f.closed = true;
        f.curve = "smooth";
        f.loops = -1;
        f.faceAlong = true;
        o.setActive(true);
    }
    for (auto _ : state)
        world.frame();
}
BENCHMARK(BM_Animation_PathFollowers)->Arg(100)->Arg(1000);

void BM_Animation_JumpTweens(benchmark::State& state) {
    World world;
    std::vector<SceneObject*> objs;
    for (int i = 0; i < state.range(0); ++i)
        objs.push_back(&world.createObject("o"));
    for (auto _ : state) {
        for (SceneObject* o : objs) {
            // A tween is started again only when the last one has ended, which keeps all objects
            // jumping. The restarts are inside the timed loop and count towards the result.
            if (!JumpTween::isRunning(*o)) JumpTween::start(*o, {1, 0, 1}, 0.5f, 1, 0.5f);
        }
        world.frame();
    }
}
BENCHMARK(BM_Animation_JumpTweens)->Arg(100);

// Times the solver alone, with no world frame. The limb is two bones of 0.3 hanging straight down,
// a reach of 0.6.
void BM_Animation_TwoBoneSolve(benchmark::State& state) {
    World world;
    SceneObject& a = world.createObject("A");
    SceneObject& b = world.createObject("B", &a);
    b.transform().setLocalPosition({0, -0.3f, 0});
    SceneObject& c = world.createObject("C", &b);
    c.transform().setLocalPosition({0, -0.3f, 0});
    float t = 0;
    for (auto _ : state) {
        t += 0.01f;
        // The target circles at a constant distance from A: the square root of 0.04 + 0.16, about
        // 0.45. That is less than the reach of 0.6, so the limb has to bend on each solve. One lap
        // takes about 628 iterations.
        Vec3 target{0.2f * std::sin(t), -0.4f, 0.2f * std::cos(t)};
        solveTwoBone(a.transform(), b.transform(), c.transform(), target, {0, 0, -1});
        benchmark::DoNotOptimize(c.transform().position());
    }
}
BENCHMARK(BM_Animation_TwoBoneSolve);

} // namespace

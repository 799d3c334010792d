// One frame's hooks, in the order the frame loop documents (World.h), from components that
// log every hook they get.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/animation/AnimationController.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/SphereCollider.h"

namespace bf::test {
namespace {

using Lines = std::vector<std::string>;

Lines& hookLog() {
    static Lines lines;
    return lines;
}

/// Logs each hook as "label:hook"; the actions let a test act inside a hook.
class HookLogger : public Component {
  public:
    static inline std::string nextLabel; // hooks run inside addComponent: name it before
    std::string label = nextLabel;
    std::function<void(HookLogger&)> atFirstFrame;
    std::function<void(HookLogger&)> atFrame;

    static void describe(Describe<HookLogger>& d) { d.op("Ping", &HookLogger::Ping); }
    void Ping() { note("delayed call"); }
    Routine waitOneFrame() {
        co_await nextFrame();
        note("routine");
    }

    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onFirstFrame() override {
        note("first frame");
        if (atFirstFrame) atFirstFrame(*this);
    }
    void onFrame() override {
        note("frame");
        if (atFrame) atFrame(*this);
    }
    void onPhysicsStep() override { note("physics step"); }
    void onTriggerEnter(Collider& other) override { note("enter " + other.object().name()); }
    void onTriggerLeave(Collider& other) override { note("leave " + other.object().name()); }
    void onIkPass(AnimationController&) override { note("ik pass"); }
    void onLateStep() override { note("late step"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

  private:
    void note(const std::string& hook) { hookLog().push_back(label + ":" + hook); }
};

// One physics step a frame: the step is 0.02 s.
constexpr double kFrame = 0.02;

class FrameOrder : public testing::Test {
  protected:
    void SetUp() override { hookLog().clear(); }

    HookLogger& logger(const char* label, SceneObject& on, bool enabled = true) {
        HookLogger::nextLabel = label;
        auto& h = on.addComponent<HookLogger>();
        h.setEnabled(enabled);
        return h;
    }

    SceneObject& gate(const char* name, float x) {
        SceneObject& o = world.createObject(name);
        o.transform().setPosition({x, 0, 0});
        auto& box = o.addComponent<BoxCollider>();
        box.size = {2, 2, 2};
        box.isTrigger = true;
        return o;
    }

    World world;
};

TEST_F(FrameOrder, OneFrameRunsEveryHookInTheDocumentedOrder) {
    gate("GateA", 0);
    gate("GateB", 10);
    SceneObject& ball = world.createObject("Ball");
    ball.addComponent<SphereCollider>().radius = 0.5f;
    ball.addComponent<PhysicsBody>(); // kinematic: it goes where it is put
    ball.addComponent<AnimationController>();
    HookLogger& rider = logger("ball", ball);
    rider.atFirstFrame = [](HookLogger& self) {
        self.startRoutine(self.waitOneFrame());
        self.callLater("Ping", 0.01f);
    };
    SceneObject& doomed = world.createObject("Doomed");
    logger("doomed", doomed);
    SceneObject& holder = world.createObject("Holder");
    HookLogger& second = logger("second", holder, false);
    HookLogger& third = logger("third", holder, false);
    world.frame(kFrame);

    // Between frames: the ball moves from one trigger volume to the other, and a component
    // is added that enables one component in its first frame and one in its first onFrame.
    hookLog().clear();
    ball.transform().setPosition({10, 0, 0});
    HookLogger& fresh = logger("fresh", world.createObject("Fresh"));
    fresh.atFirstFrame = [&second](HookLogger&) { second.setEnabled(true); };
    fresh.atFrame = [&third, &doomed](HookLogger& self) {
        self.atFrame = nullptr;
        third.setEnabled(true);
        destroy(doomed);
    };
    world.frame(kFrame);

    const Lines frame = {
        "fresh:create", "fresh:enable", // at addComponent, before the frame
        // physics step: started components only, then trigger leave and enter reports
        "ball:physics step", "doomed:physics step", "ball:leave GateA", "ball:enter GateB",
        // first frames, including one enabled inside another's first frame
        "fresh:first frame", "second:enable", "second:first frame",
        // onFrame in the order components became enabled; one enabled here waits
        "ball:frame", "doomed:frame", "fresh:frame", "third:enable", "second:frame",
        // routines and delayed calls in start order, then the IK pass
        "ball:routine", "ball:delayed call", "ball:ik pass",
        // late steps, without the component enabled during onFrame
        "ball:late step", "doomed:late step", "fresh:late step", "second:late step",
        // end of frame: pending destroys
        "doomed:disable", "doomed:destroy"};
    EXPECT_EQ(hookLog(), frame);

    hookLog().clear();
    world.frame(kFrame);
    const Lines next = {"ball:physics step", "fresh:physics step", "second:physics step",
                        "third:first frame", "ball:frame",         "fresh:frame",
                        "second:frame",      "third:frame",        "ball:ik pass",
                        "ball:late step",    "fresh:late step",    "second:late step",
                        "third:late step"};
    EXPECT_EQ(hookLog(), next);
}

} // namespace
} // namespace bf::test

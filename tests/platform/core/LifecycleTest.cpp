/*
 * Pins down the order and timing of component hooks, from scene load and activation to
 * destruction. Probe components write "label:hook" lines to a journal shared by the whole process,
 * and the tests compare it with the expected order after driving the world frame by frame. Other
 * tests cover weak references, objects kept across scene loads, and lookups by name, tag and path.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/scene/SceneManager.h"
#include "support/TestDirs.h"

namespace bf::test {
namespace {

// The directory is made once per process, so a repeated name overwrites the earlier scene. The
// temporary stream closes at the end of its statement, which puts the whole body on disk before
// the path is returned.
std::string writeScene(const std::string& name, const std::string& body) {
    static const std::string dir = uniqueTempDir();
    std::string path = dir + name + ".scene.json";
    std::ofstream(path) << body;
    return path;
}

// The journal outlives each test's World, so it is cleared before each test; otherwise lines from
// an earlier test would break the exact comparisons.
class LifecycleTest : public testing::Test {
  protected:
    void SetUp() override { journal().clear(); }
    World world;
};

// Create and enable run as a pair for each component, parents before children and A's whole
// subtree before B. The loaded event follows the last of these, and every first-frame hook runs
// before any frame hook.
TEST_F(LifecycleTest, SceneLoadCreatesAndEnablesPerObjectThenEventThenFirstFrames) {
    std::string path = writeScene("order", R"({ "format": 1, "name": "Order", "objects": [
        { "name": "A", "components": [ { "type": "Probe", "fields": { "label": "a1" } },
                                       { "type": "Probe", "fields": { "label": "a2" } } ],
          "children": [ { "name": "A1", "components": [ { "type": "Probe", "fields": { "label": "c" } } ] } ] },
        { "name": "B", "components": [ { "type": "Probe", "fields": { "label": "b" } } ] } ] })");
    world.scenes().addLoadedListener(
        [](const std::string& n) { journal().push_back("loaded:" + n); });
    ASSERT_TRUE(world.scenes().loadFileNow(path));
    world.frame();
    std::vector<std::string> expected = {
        "a1:create", "a1:enable", "a2:create",    "a2:enable", "c:create", "c:enable",
        "b:create",  "b:enable",  "loaded:Order", "a1:first",  "a2:first", "c:first",
        "b:first",   "a1:frame",  "a2:frame",     "c:frame",   "b:frame"};
    EXPECT_EQ(journal(), expected);
}

// Creation depends on the object being active in its hierarchy, not on the component's own flag.
// Under an inactive parent nothing is logged; activating the parent logs only create, and enable
// waits for setEnabled.
TEST_F(LifecycleTest, InactiveObjectIsCreatedOnFirstActivationEvenWhenDisabled) {
    SceneObject& parent = world.createObject("parent");
    parent.setActive(false);
    SceneObject& child = world.createObject("child", &parent);
    auto& p = child.addComponent<Probe>();
    // Setting the label after addComponent is early enough here, because the inactive parent holds
    // back the create hook that would log it.
    p.label = "x";
    p.setEnabled(false);
    world.frame();
    EXPECT_TRUE(journal().empty());
    parent.setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"x:create"}));
    p.setEnabled(true);
    world.frame();
    EXPECT_EQ(journal(), (std::vector<std::string>{"x:create", "x:enable", "x:first", "x:frame"}));
    parent.setActive(false);
    parent.setActive(true);
    EXPECT_EQ(journal().back(), "x:enable"); // created once only
}

// The target is switched on from inside another component's onFrame, so the frame in progress must
// not call its frame hook; the following one does.
TEST_F(LifecycleTest, ComponentEnabledDuringAFrameStartsInTheNext) {
    struct Enabler : Component {
        Probe* target = nullptr;
        void onFrame() override {
            if (target && !target->enabled()) target->setEnabled(true);
        }
    };
    SceneObject& obj = world.createObject("o");
    auto& probe = obj.addComponent<Probe>();
    probe.setEnabled(false);
    obj.addComponent<Enabler>().target = &probe;
    world.frame();
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "p:frame"), 0);
    world.frame();
    EXPECT_EQ(journal().back(), "p:frame");
}

// Fresh is local to this test, so the engine first meets the type while it is already running
// frame hooks. The new component must not join that pass: it has 0 frames after the first frame
// and 1 after the second.
TEST_F(LifecycleTest, ATypeFirstUsedInsideACallbackJoinsTheNextFrame) {
    struct Fresh : Component {
        int frames = 0;
        void onFrame() override { ++frames; }
    };
    struct Spawner : Component {
        Fresh* made = nullptr;
        void onFrame() override {
            if (!made) made = &world().createObject("fresh").addComponent<Fresh>();
        }
    };
    auto& s = world.createObject("s").addComponent<Spawner>();
    // These probes are enabled after the spawner, so the pass still has many components to visit
    // when the new type appears.
    for (int i = 0; i < 60; ++i)
        world.createObject("pad").addComponent<Probe>().label = "pad";
    world.frame();
    ASSERT_NE(s.made, nullptr);
    EXPECT_EQ(s.made->frames, 0);
    world.frame();
    EXPECT_EQ(s.made->frames, 1);
}

// destroy only queues the object, so its reference stays alive until the next frame ends.
// destroyNow runs disable and destroy before it returns, which is why the journal holds b's lines
// alone at that point.
TEST_F(LifecycleTest, DestroyAtEndOfFrameVersusNow) {
    SceneObject& a = world.createObject("a");
    a.addComponent<Probe>().label = "a";
    SceneObject& b = world.createObject("b");
    b.addComponent<Probe>().label = "b";
    Ref<SceneObject> ra(&a), rb(&b);
    world.frame();
    journal().clear();
    world.destroy(a);
    EXPECT_TRUE(ra.alive()); // still there until the frame ends
    world.destroyNow(b);
    EXPECT_FALSE(rb.alive());
    EXPECT_EQ(journal(), (std::vector<std::string>{"b:disable", "b:destroy"}));
    world.frame();
    EXPECT_FALSE(ra.alive());
    EXPECT_EQ(journal().back(), "a:destroy");
    EXPECT_EQ(world.findObject("a"), nullptr);
}

// Destroying the parent takes the child and its component along, and references to either must
// then read as empty. The second reference is assigned from a temporary, so it has to follow the
// object by itself once that temporary is gone.
TEST_F(LifecycleTest, RefToComponentEmptiesWhenItsObjectIsDestroyed) {
    SceneObject& parent = world.createObject("parent");
    SceneObject& child = world.createObject("child", &parent);
    Ref<Probe> probe(&child.addComponent<Probe>());
    Ref<SceneObject> copy;
    copy = Ref<SceneObject>(&child);
    world.destroyNow(parent);
    EXPECT_FALSE(probe);
    EXPECT_EQ(copy.get(), nullptr);
}

// The routine never ends by itself, so a tick count that still grows after the load shows that it
// was carried over with its object. The unmarked object goes, and the scene's own object appears.
TEST_F(LifecycleTest, KeptObjectsSurviveALoadAndTheirRoutinesGoOn) {
    struct Ticker : Component {
        int ticks = 0;
        Routine run() {
            for (;;) {
                co_await waitSeconds(0.1);
                ++ticks;
            }
        }
        void onFirstFrame() override { startRoutine(run()); }
    };
    SceneObject& kept = world.createObject("kept");
    kept.keepAcrossLoads();
    auto& ticker = kept.addComponent<Ticker>();
    world.createObject("gone");
    std::string path =
        writeScene("next", R"({ "format": 1, "name": "Next", "objects": [ { "name": "n" } ] })");
    world.frame();
    for (int i = 0; i < 12; ++i)
        world.frame();
    // Taken just before the load, so only ticks made afterwards can satisfy the later comparison.
    int before = ticker.ticks;
    world.scenes().loadFileNow(path);
    for (int i = 0; i < 12; ++i)
        world.frame();
    EXPECT_GT(ticker.ticks, before);
    EXPECT_NE(world.findObject("kept"), nullptr);
    EXPECT_EQ(world.findObject("gone"), nullptr);
    EXPECT_NE(world.findObject("n"), nullptr);
    EXPECT_EQ(world.scenes().activeScene(), "Next");
}

// The first crate is inactive, so name and tag lookups must pass over it and find the second. A
// tag nobody has and a child index past the end both give null.
TEST_F(LifecycleTest, QueriesByNameAndTagSeeActiveObjectsOnly) {
    SceneObject& a = world.createObject("Crate");
    a.setTag("Pick");
    SceneObject& b = world.createObject("Crate");
    b.setTag("Pick");
    a.setActive(false);
    EXPECT_EQ(world.findObject("Crate"), &b);
    EXPECT_EQ(world.findAllWithTag("Pick").size(), 1u);
    EXPECT_EQ(world.findWithTag("Missing"), nullptr);
    SceneObject& c = world.createObject("Child", &b);
    EXPECT_EQ(b.findChild("Child"), &c);
    EXPECT_EQ(b.child(0), &c);
    EXPECT_EQ(b.child(1), nullptr);
    EXPECT_EQ(world.findByPath("/Crate/Child"), &c); // the other Crate has no such child
    EXPECT_EQ(c.path(), "/Crate/Child");
}

} // namespace
} // namespace bf::test

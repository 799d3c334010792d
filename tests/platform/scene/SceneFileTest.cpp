/*
 * Writes small JSON scenes to a scratch folder and loads them through a World's scene manager. A
 * good scene is followed from file to live objects, references, event bindings and templates.
 * Broken scenes must give an error that starts with the file and names the place inside it, while
 * the loaded scene stays as it was. Further tests cover registered type names, loading deferred to
 * the end of a frame, and bindings that run on activation.
 */
#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

#include "../core/Probe.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "support/TestDirs.h"

namespace bf::test {
BF_COMPONENT(Probe)
namespace {

// The folder is made on the first call and shared by the tests in this process, so two tests that
// write the same name would overwrite each other's file.
const std::string& scratch() {
    static const std::string dir = uniqueTempDir();
    return dir;
}

std::string write(const std::string& name, const std::string& body) {
    std::string path = scratch() + name + ".scene.json";
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before the caller loads it.
    std::ofstream(path) << body;
    return path;
}

// Gathers the field kinds that Probe does not exercise here: component and object references, a
// list, vectors, a rotation, a colour, bindings and a template. The names given in describe() are
// the keys that the JSON below uses.
struct Holder : Component {
    Ref<Probe> probe;
    std::vector<Ref<SceneObject>> list;
    Vec3 where{0};
    Quat turn{1, 0, 0, 0};
    Color tint;
    Bindings onClick;
    TemplateRef fx;
    static void describe(Describe<Holder>& d) {
        d.field("probe", &Holder::probe)
            .field("list", &Holder::list)
            .field("where", &Holder::where);
        d.field("turn", &Holder::turn)
            .field("tint", &Holder::tint)
            .field("onClick", &Holder::onClick);
        d.field("fx", &Holder::fx);
    }
};
BF_COMPONENT(Holder)

const char* kGood = R"({ "format": 1, "name": "Good",
  "objects": [
    { "name": "P", "id": "p", "tag": "Player", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
      "components": [ { "type": "Probe", "fields": { "label": "x", "count": 2, "other": "#h" } } ] },
    { "name": "H", "id": "h", "active": false,
      "components": [ { "type": "Holder", "fields": {
          "probe": "#p", "list": ["#p", null, "#h"], "where": [4, 5, 6], "turn": [0, 0, 90],
          "tint": [1, 0, 0], "fx": "Spark",
          "onClick": [ { "target": "#p", "component": "Probe", "op": "Add", "arg": 5 },
                       { "target": "#p", "component": "Probe", "op": "Bump" } ] } } ] } ],
  "templates": { "Spark": { "name": "Spark", "children": [ { "name": "Glow", "id": "g" } ],
                            "components": [ { "type": "Probe", "fields": { "label": "spark", "other": "#g" } } ] } } })";

TEST(SceneFileTest, LoadsEveryFieldKindAndReference) {
    World world;
    ASSERT_TRUE(world.scenes().loadFileNow(write("good", kGood))) << world.scenes().lastError();
    SceneObject* p = world.findObject("P");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->tag(), "Player");
    EXPECT_EQ(p->layer(), 3);
    // The file turns P by 90 degrees about y, which swings its forward direction onto +x.
    EXPECT_NEAR(p->transform().forward().x, 1.0f, 1e-5f);
    auto* probe = p->getComponent<Probe>();
    EXPECT_EQ(probe->count, 2);
    SceneObject* h = world.findByPath("/H");
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->activeInHierarchy());
    // P comes before H in the file and still refers to "#h", so references can only be resolved
    // once the later objects are known.
    EXPECT_EQ(probe->other.get(), h);
    auto* holder = h->getComponent<Holder>();
    // "#p" names an object, but the field is a Ref<Probe>, so the loader has to pick that object's
    // Probe component. The entries of list use the same notation for the objects themselves.
    EXPECT_EQ(holder->probe.get(), probe);
    ASSERT_EQ(holder->list.size(), 3u);
    // A null entry keeps its place in the list, which is why the size is 3 and "#h" stays at index
    // 2.
    EXPECT_EQ(holder->list[1].get(), nullptr);
    EXPECT_EQ(holder->where, Vec3(4, 5, 6));
    // The file gives three colour numbers, and the missing alpha becomes 1.
    EXPECT_EQ(holder->tint, (Color{1, 0, 0, 1}));
    holder->onClick.invoke();
    // The count starts at 2 from the file, then Add gives 5 more and Bump gives 1, making 8.
    EXPECT_EQ(probe->count, 2 + 5 + 1);

    SceneObject* spark = world.scenes().spawn(holder->fx, {7, 0, 0}, Quat(1, 0, 0, 0), p);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->parent(), p);
    // The position read back is the one passed to spawn, although the parent stands at x = 1 and
    // is turned.
    EXPECT_NEAR(spark->transform().position().x, 7.0f, 1e-5f);
    // The template's "#g" must lead to the Glow child of this spawned copy.
    EXPECT_EQ(spark->getComponent<Probe>()->other.get(), spark->findChild("Glow"));
}

// The class was renamed after scene files named it "Lamp".
struct LampV2 : Component {
    int watts = 0;
    static void describe(Describe<LampV2>& d) { d.field("watts", &LampV2::watts); }
};
// Registers the class under the name that files use. Changing the string would break scenes that
// say "Lamp", while renaming the class does not.
BF_COMPONENT_AS(LampV2, "Lamp")

TEST(SceneFileTest, ComponentTypesGoByTheirRegisteredNameNotTheClassName) {
    World world;
    const char* body = R"({ "format": 1, "name": "L", "objects": [ { "name": "A",
        "components": [ { "type": "%s", "fields": { "watts": 40 } } ] } ] })";
    char text[256];
    // The same body is filled in twice with a different type name, so the name alone decides
    // between success and failure.
    std::snprintf(text, sizeof text, body, "Lamp");
    ASSERT_TRUE(world.scenes().loadFileNow(write("lamp", text))) << world.scenes().lastError();
    EXPECT_EQ(world.findObject("A")->getComponent<LampV2>()->watts, 40);
    std::snprintf(text, sizeof text, body, "LampV2");
    EXPECT_FALSE(world.scenes().loadFileNow(write("lamp2", text)));
    EXPECT_NE(world.scenes().lastError().find("unknown component type \"LampV2\""),
              std::string::npos);
}

TEST(SceneFileTest, EachKindOfErrorNamesFileAndPathAndKeepsTheOldScene) {
    struct Case {
        std::string body;
        const char* message;
    };
    // The value is pasted in as raw JSON text, not converted from a C++ number. That allows tokens
    // no int or double can hold, such as 1e400, and quoted or fractional ones.
    auto probeCount = [](const std::string& value) {
        return R"({ "format": 1, "name": "X", "objects": [ { "components": [ { "type": "Probe", "fields": { "count": )" +
               value + " } } ] } ] }";
    };
    // Each of the 50000 levels opens an object and an array, far past the limit of 256. A reader
    // that recursed without a limit could run out of stack here instead of reporting an error.
    std::string deep = R"({ "format": 1, "name": "X", "objects": [ )";
    for (int i = 0; i < 50000; ++i)
        deep += R"({ "children": [ )";
    for (int i = 0; i < 50000; ++i)
        deep += "] }";
    deep += " ] }";
    // The numbers sit at different borders. 1e400 is too large for a double and fails while
    // parsing, whereas 1e10 parses but does not fit an int. Unchecked narrowing to 32 bits would
    // hide the others: 4294967296 would become 0, a valid layer, -2147483649 would become
    // 2147483647, and 18446744073709551615 would become -1. The remaining cases pair a mistake
    // with the path expected in the message, where list positions count from 0.
    const Case cases[] = {
        {R"({ "format": 1, "name": "X", "objects": [ { "name": "a" )", "not valid JSON"},
        {probeCount("1e400"), "not valid JSON"},
        {probeCount("-1e400"), "not valid JSON"},
        {R"({ "format": 1, "name": "X", "objects": [ { "position": [1e400, 0, 0] } ] })",
         "not valid JSON"},
        {probeCount("1e10"),
         "objects[0].components[0].fields.count: expected an integer from -2147483648 to "
         "2147483647"},
        {probeCount("4294967296"), "fields.count: expected an integer from"},
        {probeCount("-2147483649"), "fields.count: expected an integer from"},
        {probeCount("18446744073709551615"), "fields.count: expected an integer from"},
        {probeCount("2.5"), "fields.count: expected an integer"},
        {R"({ "format": 1, "name": "X", "objects": [ { "layer": 4294967296 } ] })",
         "objects[0].layer: expected an integer 0..31"},
        {R"({ "format": 1, "name": "X", "objects": [ { "id": "p", "components": [ { "type": "Probe" }, { "type": "Holder", "fields": { "onClick": [ { "target": "#p", "component": "Probe", "op": "Add", "arg": 4294967296 } ] } } ] } ] })",
         "objects[0].components[1].fields.onClick[0].arg: expected an integer from"},
        {R"({ "format": 1, "name": "X", "objects": [ { "id": "p", "components": [ { "type": "Probe" }, { "type": "Holder", "fields": { "onClick": [ { "target": "#p", "component": "Probe", "op": "Add", "arg": 1e10 } ] } } ] } ] })",
         "objects[0].components[1].fields.onClick[0].arg: Probe.Add takes int, got float"},
        {deep, "nesting deeper than 256 levels"},
        {R"({ "format": 2, "name": "X" })", "format: expected 1"},
        {R"({ "format": 1, "name": "X", "objects": [ { "components": [ { "type": "Nope" } ] } ] })",
         "objects[0].components[0].type: unknown component type \"Nope\""},
        {R"({ "format": 1, "name": "X", "objects": [ { "components": [ { "type": "Probe", "fields": { "count": "3" } } ] } ] })",
         "objects[0].components[0].fields.count: expected an integer"},
        {R"({ "format": 1, "name": "X", "objects": [ { "components": [ { "type": "Probe", "fields": { "colour": 1 } } ] } ] })",
         "objects[0].components[0].fields.colour: unknown field \"colour\" of Probe"},
        {R"({ "format": 1, "name": "X", "objects": [ {}, { "children": [ { "components": [ { "type": "Holder", "fields": { "list": [null, "#pause"] } } ] } ] } ] })",
         "objects[1].children[0].components[0].fields.list[1]: no object with id \"pause\""},
        {R"({ "format": 1, "name": "X", "objects": [ { "id": "a" }, { "components": [ { "type": "Holder", "fields": { "probe": "#a" } } ] } ] })",
         "objects[1].components[0].fields.probe: object \"a\" has no Probe"},
        {R"({ "format": 1, "name": "X", "objects": [ { "id": "a" }, { "id": "a" } ] })",
         "objects[1].id: duplicate id \"a\""},
        {R"({ "format": 1, "name": "X", "objects": [ { "id": "p", "components": [ { "type": "Probe" }, { "type": "Holder", "fields": { "onClick": [ { "target": "#p", "component": "Probe", "op": "Add", "arg": "x" } ] } } ] } ] })",
         "objects[0].components[1].fields.onClick[0].arg: Probe.Add takes int, got text"},
        {R"({ "format": 1, "name": "X", "objects": [ { "id": "p", "components": [ { "type": "Probe" }, { "type": "Holder", "fields": { "onClick": [ { "target": "#p", "component": "Probe", "op": "Fly" } ] } } ] } ] })",
         "objects[0].components[1].fields.onClick[0].op: Probe has no operation \"Fly\""},
        {R"({ "format": 1, "name": "X", "objects": [ { "position": [1, 2] } ] })",
         "objects[0].position: expected a list of 3 numbers"},
        {R"({ "format": 1, "name": "X", "objects": [ { "components": [ { "type": "Holder", "fields": { "fx": "Missing" } } ] } ] })",
         "objects[0].components[0].fields.fx: no template \"Missing\""},
        {R"({ "format": 1, "name": "X", "templates": { "T": { "components": [ { "type": "Probe", "fields": { "other": "#zz" } } ] } } })",
         "templates.T.components[0].fields.other: no object with id \"zz\""},
        {R"({ "format": 1, "name": "X", "templates": { "T": { "children": [ {}, { "components": [ { "type": "Probe" }, { "type": "Probe", "fields": { "other": "#zz" } } ] } ] } } })",
         "templates.T.children[1].components[1].fields.other: no object with id \"zz\""},
        {R"({ "format": 1, "name": "X", "objects": [ {}, { "children": [ {}, { "children": [ { "components": [ { "type": "Probe", "fields": { "count": 1, "label": 2 } } ] } ] } ] } ] })",
         "objects[1].children[1].children[0].components[0].fields.label: expected a text"},
        {R"({ "format": 1, "name": "X", "objects": [ { "children": [ {}, { "scale": [1, "2", 3] } ] } ] })",
         "objects[0].children[1].scale[1]: expected a number"},
    };
    World world;
    // Loaded before the sink is attached, so the lines counted below come from the failing loads
    // alone.
    ASSERT_TRUE(world.scenes().loadFileNow(write("base", kGood)));
    CaptureSink sink;
    world.log().addSink(&sink);
    int i = 0;
    for (const Case& c : cases) {
        // Each case gets its own file name, so an error left over from the previous case cannot
        // satisfy the path check.
        std::string path = write("bad" + std::to_string(i++), c.body);
        EXPECT_FALSE(world.scenes().loadFileNow(path));
        // rfind with start position 0 can match only at the beginning, so this asks whether the
        // message starts with the path.
        EXPECT_EQ(world.scenes().lastError().rfind(path + ": ", 0), 0u)
            << world.scenes().lastError();
        EXPECT_NE(world.scenes().lastError().find(c.message), std::string::npos)
            << "got: " << world.scenes().lastError() << "\nwanted: " << c.message;
        // Checked after each failure, so the case that damaged the running scene is the one
        // reported.
        EXPECT_EQ(world.scenes().activeScene(), "Good");
        EXPECT_NE(world.findObject("P"), nullptr);
    }
    EXPECT_EQ(sink.lines.size(), std::size(cases)); // one engine line each
    // After a full frame only P and H exist, so none of the failed loads left objects behind.
    world.frame();
    EXPECT_EQ(world.allObjects().size(), 2u);
}

TEST(SceneFileTest, LoadByNameHappensAtTheEndOfTheFrame) {
    World world;
    world.scenes().setContentDir(scratch());
    // The file name has to match the name given to load() below, since the manager looks it up in
    // the content folder set above.
    write("Second", R"({ "format": 1, "name": "Second", "objects": [ { "name": "S" } ] })");
    ASSERT_TRUE(world.scenes().loadFileNow(
        write("First", R"({ "format": 1, "name": "First", "objects": [ { "name": "F" } ] })")));
    // The loader goes with its scene: what it saw is kept outside it.
    static bool seenDuringFrame;
    // A static keeps its value when the test is repeated in one process, so it is cleared before
    // use.
    seenDuringFrame = false;
    struct Loader : Component {
        void onFrame() override {
            world().scenes().load("Second");
            // Looked up after load() was called: F is still there, which shows that the call only
            // asks for the change.
            seenDuringFrame = world().findObject("F") != nullptr;
        }
    };
    // The component's onFrame() runs inside the frame() call below, and the requested scene is in
    // place when that call returns.
    world.findObject("F")->addComponent<Loader>();
    world.frame();
    EXPECT_TRUE(seenDuringFrame);
    EXPECT_EQ(world.scenes().activeScene(), "Second");
    EXPECT_NE(world.findObject("S"), nullptr);
    EXPECT_FALSE(world.scenes().loadNow("../etc/passwd"));
}

} // namespace
} // namespace bf::test

namespace bf::test {
namespace {

TEST(EnableEventsTest, RunsItsBindingsOnEveryActivation) {
    World world;
    const char* text = R"({ "format": 1, "name": "E",
      "objects": [
        { "name": "P", "id": "p", "components": [ { "type": "Probe" } ] },
        { "name": "Shown", "components": [ { "type": "EnableEvents", "fields": {
            "onEnabled": [ { "target": "#p", "component": "Probe", "op": "Add", "arg": 5 } ] } } ] },
        { "name": "Hidden", "active": false, "components": [ { "type": "EnableEvents", "fields": {
            "onEnabled": [ { "target": "#p", "component": "Probe", "op": "Add", "arg": 1 } ] } } ] } ] })";
    ASSERT_TRUE(world.scenes().loadFileNow(write("enable", text))) << world.scenes().lastError();
    auto* probe = world.findObject("P")->getComponent<Probe>();
    SceneObject* hidden = world.findByPath("/Hidden");
    EXPECT_EQ(probe->count, 5) << "the active one ran at load, the inactive one did not";
    hidden->setActive(true);
    EXPECT_EQ(probe->count, 6);
    // Switching off runs no binding and switching on again adds 1, so the count goes from 6 to 7.
    hidden->setActive(false);
    hidden->setActive(true);
    EXPECT_EQ(probe->count, 7);
}

} // namespace
} // namespace bf::test

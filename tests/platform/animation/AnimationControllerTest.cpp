/*
 * Exercises animation controllers from JSON text to animated fields. Most tests parse a small
 * state machine, attach it to an object, set bool parameters and step frames of 1/60 s, so state
 * times can be worked out as frame counts. Others write asset and scene files to a scratch folder
 * and load them, to check that a fault is reported with its path and leaves no object behind. The
 * last group covers the registries, which close once a World exists, and the parsing of the
 * shipped assets.
 */
#include <cmath>
#include <filesystem>

#include "AnimTestSupport.h"
#include "platform/animation/AnimationProperties.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/FadeGroup.h"

namespace bf::test {
namespace {

// Idle waits for IsFade; Fade then raises the group's alpha from 0 to 1 at half a second and back
// to 0 at one second, and returns to Idle. The listener clears IsFade on the way out; if it stayed
// true, Idle would start the fade again.
const char* kFade = R"({ "format": 1, "parameters": { "IsFade": false }, "entry": "Idle",
  "states": [
    { "name": "Idle", "length": 1, "loop": true,
      "transitions": [ { "to": "Fade", "when": { "IsFade": true } } ] },
    { "name": "Fade", "length": 1, "listeners": [ "TestClearFade" ],
      "clip": [ { "property": "groupAlpha", "keys": [[0, 0], [0.5, 1], [1, 0]] } ],
      "transitions": [ { "to": "Idle", "atEnd": true } ] } ] })";

class AnimationControllerTest : public testing::Test {
  protected:
    // The counter is a static shared by all tests in the process, so it starts from zero here.
    void SetUp() override { TestClearFade::leaves() = 0; }

    // Hands the parsed asset straight to the controller, so no content folder is involved. group
    // points to the newest object's TestGroup.
    AnimationController& make(const char* asset, const std::string& name = "Fading") {
        SceneObject& obj = world.createObject(name);
        group = &obj.addComponent<TestGroup>();
        auto& c = obj.addComponent<AnimationController>();
        c.setAsset(parseAsset(asset));
        return c;
    }

    World world;
    TestGroup* group = nullptr;
};

TEST_F(AnimationControllerTest, FadeWhoseListenerClearsTheParameterReplaysOnTheNextRequest) {
    auto& fade = make(kFade);
    world.frame();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        fade.setBool("IsFade", true);
        world.frame(); // the request is taken in this frame's animation phase
        EXPECT_EQ(fade.stateName(), "Fade");
        EXPECT_FLOAT_EQ(group->alpha, 0.0f);
        // The frame that took the request left the state at time 0, so 30 more reach the peak at
        // 0.5 s, 29 more reach 59/60 s, and the next one ends the fade.
        frames(world, 30);
        EXPECT_NEAR(group->alpha, 1.0f, 1e-5);
        frames(world, 29); // one second less a frame in the state
        EXPECT_EQ(fade.stateName(), "Fade");
        EXPECT_TRUE(fade.getBool("IsFade"));
        EXPECT_EQ(TestClearFade::leaves(), round - 1);
        world.frame();
        EXPECT_EQ(fade.stateName(), "Idle");
        EXPECT_FALSE(fade.getBool("IsFade"));
        EXPECT_EQ(TestClearFade::leaves(), round);
        // A second and a half, longer than one pass of Idle, gives a leftover request the chance
        // to show itself.
        frames(world, 90); // no request: the fade does not play again by itself
        EXPECT_EQ(fade.stateName(), "Idle");
        EXPECT_EQ(TestClearFade::leaves(), round);
    }
}

TEST_F(AnimationControllerTest, ShippedFadeAssetFadesTheGroupAndReplays) {
    ASSERT_NE(StateListenerRegistry::find("stateMachineBehavior"), nullptr);
    std::string path = ownTempDir() + "fade_scene.scene.json";
    writeFile(path, R"({ "format": 1, "name": "F", "objects": [ { "name": "Fading",
        "components": [ { "type": "FadeGroup", "fields": { "alpha": 1 } },
                        { "type": "AnimationController", "fields": { "controller": "Fade" } } ] } ] })");
    ASSERT_TRUE(world.scenes().loadFileNow(path)) << world.scenes().lastError();
    SceneObject* obj = world.findObject("Fading");
    auto* fade = obj->getComponent<AnimationController>();
    auto* groupAlpha = &obj->getComponent<FadeGroup>()->alpha;
    ASSERT_TRUE(fade->hasBool("IsFade"));
    world.frame();
    EXPECT_EQ(*groupAlpha, 0.0f); // idle: the cover is clear
    for (int round = 0; round < 2; ++round) {
        fade->setBool("IsFade", true);
        // One frame to enter the state and 30 to reach the peak.
        frames(world, 31);
        EXPECT_EQ(fade->stateName(), "Fade");
        EXPECT_NEAR(*groupAlpha, 1.0f, 1e-5);
        frames(world, 300);
        EXPECT_FALSE(fade->getBool("IsFade"));
        EXPECT_EQ(fade->stateName(), "Idle");
        EXPECT_EQ(*groupAlpha, 0.0f);
    }
}

// At scale 0 even a transition whose condition holds is not taken; the request waits and is
// honoured in the first frame at scale 1. The second pause holds the fade at 15/60 = 0.25 s with
// alpha 0.5, and 45 more frames complete the second.
TEST_F(AnimationControllerTest, NothingAdvancesAtTimeScaleZero) {
    auto& fade = make(kFade);
    world.frame();
    Time::setTimeScale(0);
    fade.setBool("IsFade", true);
    frames(world, 120);
    EXPECT_EQ(fade.stateName(), "Idle");
    Time::setTimeScale(1);
    world.frame();
    EXPECT_EQ(fade.stateName(), "Fade");
    frames(world, 15);
    Time::setTimeScale(0);
    frames(world, 120);
    EXPECT_NEAR(fade.stateTime(), 0.25, 1e-6);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-5);
    Time::setTimeScale(1);
    frames(world, 45);
    EXPECT_EQ(fade.stateName(), "Idle");
}

// At speed 2 each frame adds 2/60 s. After the frame that enters the state, 29 frames give 58/60 s
// and the 30th reaches the end.
TEST_F(AnimationControllerTest, SpeedScalesStateTime) {
    auto& fade = make(kFade);
    fade.speed = 2;
    fade.setBool("IsFade", true);
    world.frame();
    frames(world, 29);
    EXPECT_EQ(fade.stateName(), "Fade");
    world.frame();
    EXPECT_EQ(fade.stateName(), "Idle");
}

// exitTime is a fraction of the state's length, not seconds: 0.5 of 2 s is 1 s, or 60 frames. Go
// is true from the start, so only the exit time holds the state back.
TEST_F(AnimationControllerTest, ExitTimeWaitsEvenWhenTheConditionHoldsEarly) {
    auto& c = make(R"({ "format": 1, "parameters": { "Go": false },
      "states": [ { "name": "A", "length": 2, "loop": true,
                    "transitions": [ { "to": "B", "when": { "Go": true }, "exitTime": 0.5 } ] },
                  { "name": "B", "length": 1 } ] })");
    c.setBool("Go", true);
    frames(world, 59);
    EXPECT_EQ(c.stateName(), "A");
    world.frame();
    EXPECT_EQ(c.stateName(), "B");
}

// A change of state costs no extra frame: two states of 0.5 s take exactly 30 frames each.
TEST_F(AnimationControllerTest, ChainedEndTransitionsKeepTheirPace) {
    auto& c = make(R"({ "format": 1, "states": [
      { "name": "A", "length": 0.5, "transitions": [ { "to": "B", "atEnd": true } ] },
      { "name": "B", "length": 0.5, "transitions": [ { "to": "C", "atEnd": true } ] },
      { "name": "C", "length": 1 } ] })");
    frames(world, 30);
    EXPECT_EQ(c.stateName(), "B");
    frames(world, 30);
    EXPECT_EQ(c.stateName(), "C");
}

TEST_F(AnimationControllerTest, ClipsAnimateDescendantsTransformsAndLoop) {
    auto& c = make(R"({ "format": 1, "states": [ { "name": "Spin", "length": 1, "loop": true,
      "clip": [ { "target": "Arm/Hand", "property": "position", "keys": [[0, [0,0,0]], [1, [2,0,0]]] },
                { "target": "Hand", "property": "rotation", "keys": [[0, [0,0,0]], [1, [0,90,0]]] },
                { "target": "Arm", "property": "scale", "step": true, "keys": [[0, [1,1,1]], [0.5, [2,2,2]]] },
                { "property": "TestGroup.tint", "keys": [[0, [0,0,0,0]], [1, [1,1,1,1]]] } ] } ] })",
                   "Rig");
    // Made after the asset is set, so the clips' targets cannot be required to exist at that time.
    // The hand is reached both by its path and by its bare name, although it is a grandchild.
    SceneObject& arm = world.createObject("Arm", &c.object());
    SceneObject& hand = world.createObject("Hand", &arm);
    frames(world, 15); // 0.25 s
    EXPECT_NEAR(hand.transform().localPosition().x, 0.5f, 1e-5);
    EXPECT_NEAR(quatToEuler(hand.transform().localRotation()).y, 22.5f, 1e-3);
    EXPECT_FLOAT_EQ(arm.transform().localScale().x, 1.0f);
    EXPECT_NEAR(group->tint.r, 0.25f, 1e-5);
    frames(world, 30); // 0.75 s
    EXPECT_FLOAT_EQ(arm.transform().localScale().x, 2.0f);
    frames(world, 30); // 1.25 s: the loop has wrapped
    EXPECT_NEAR(hand.transform().localPosition().x, 0.5f, 1e-4);
}

// Three uses of the misspelt name give a single warning, so a call repeated every frame does not
// flood the log.
TEST_F(AnimationControllerTest, UnknownParameterIsReportedOnceAndReadsFalse) {
    CaptureSink sink;
    world.log().addSink(&sink);
    auto& fade = make(kFade);
    fade.setBool("IsFad", true);
    fade.setBool("IsFad", true);
    EXPECT_FALSE(fade.getBool("IsFad"));
    EXPECT_FALSE(fade.getBool("IsFade"));
    EXPECT_EQ(engineWarnings(sink), 1);
    world.log().removeSink(&sink);
}

// Disabling the component only pauses it, with state and parameters kept. Switching the object off
// and on returns it to the entry state with default parameters, and that reset does not count as
// leaving Fade: the listener is not called.
TEST_F(AnimationControllerTest, ReactivatedObjectStartsAfreshButDisablingTheComponentKeepsState) {
    auto& fade = make(kFade);
    fade.setBool("IsFade", true);
    world.frame();
    fade.setEnabled(false);
    fade.setEnabled(true);
    EXPECT_EQ(fade.stateName(), "Fade");
    EXPECT_TRUE(fade.getBool("IsFade"));
    fade.object().setActive(false);
    fade.object().setActive(true);
    EXPECT_EQ(fade.stateName(), "Idle");
    EXPECT_FALSE(fade.getBool("IsFade"));
    EXPECT_EQ(TestClearFade::leaves(), 0);
}

// One faulty controller file and a part of the error it must cause. The file is written only when
// text is not empty, so a case can also stand for a file that does not exist.
struct BadAsset {
    const char* text;
    const char* message;
};

class BadAssetTest : public testing::TestWithParam<BadAsset> {};

TEST_P(BadAssetTest, SceneLoadFailsWithThePathOfTheFault) {
    World world;
    namespace fs = std::filesystem;
    fs::path dir = fs::path(ownTempDir());
    fs::create_directories(dir / "animation");
    if (*GetParam().text)
        writeFile((dir / "animation" / "Bad.anim.json").string(), GetParam().text);
    // Controller names are looked up as animation/<name>.anim.json below this folder, so "Bad"
    // leads to the file just written.
    world.scenes().setContentDir(dir.string());
    std::string scene = (dir / "bad.scene.json").string();
    writeFile(scene, R"({ "format": 1, "name": "B", "objects": [ { "name": "X", "components": [
        { "type": "AnimationController", "fields": { "controller": "Bad" } } ] } ] })");
    CaptureSink sink;
    world.log().addSink(&sink);
    EXPECT_FALSE(world.scenes().loadFileNow(scene));
    const std::string& err = world.scenes().lastError();
    // The error joins two paths: where the scene names the controller, then where the fault lies
    // inside the asset.
    EXPECT_NE(err.find("objects[0].components[0].fields.controller: animation controller \"Bad\""),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
    // A failed load must leave no part of the scene in the World.
    EXPECT_EQ(world.findObject("X"), nullptr);
    world.log().removeSink(&sink);
}

// Messages are matched as substrings, so some stop partway. Besides broken JSON they cover
// dangling names, transitions with neither condition nor end, key times running backwards and
// misspelt keys such as "lenght", which are refused rather than skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadAssetTest,
    testing::Values(
        BadAsset{"", "cannot be read"}, BadAsset{"{ nope", "not valid JSON"},
        BadAsset{R"({ "format": 1, "states": [ { "name": "A",
            "transitions": [ { "to": "Nope", "atEnd": true } ] } ] })",
                 "states[0].transitions[0].to: no state named \"Nope\""},
        BadAsset{R"({ "format": 1, "states": [ { "name": "A",
            "transitions": [ { "to": "A", "when": { "Missing": true } } ] } ] })",
                 "states[0].transitions[0].when.Missing: no parameter \"Missing\""},
        BadAsset{
            R"({ "format": 1, "states": [ { "name": "A", "transitions": [ { "to": "A" } ] } ] })",
            "states[0].transitions[0]: a transition needs"},
        BadAsset{
            R"({ "format": 1, "states": [ { "name": "A", "listeners": [ "NoSuchListener" ] } ] })",
            "states[0].listeners[0]: no state listener type \"NoSuchListener\""},
        BadAsset{R"({ "format": 1, "states": [ { "name": "A",
            "clip": [ { "property": "wobble", "keys": [[0, 1]] } ] } ] })",
                 "states[0].clip[0].property: unknown property \"wobble\""},
        BadAsset{R"({ "format": 1, "states": [ { "name": "A",
            "clip": [ { "property": "position", "keys": [[0.5, [0,0,0]], [0.2, [1,1,1]]] } ] } ] })",
                 "states[0].clip[0].keys[1][0]: key times must not go backwards"},
        BadAsset{R"({ "format": 1, "states": [ { "name": "A",
            "clip": [ { "property": "position", "keys": [[0, [0,0]]] } ] } ] })",
                 "states[0].clip[0].keys[0][1]: expected 3 numbers"},
        BadAsset{
            R"({ "format": 1, "states": [ { "name": "A" } ], "rig": { "leftHand": ["a", "b"] } })",
            "rig.leftHand: expected three bone object names"},
        BadAsset{R"({ "format": 1, "states": [ { "name": "A" } ], "entry": "B" })",
                 "entry: no state named \"B\""},
        BadAsset{R"({ "format": 2, "states": [ { "name": "A" } ] })", "format: expected format 1"},
        BadAsset{R"({ "format": 1, "states": [ { "name": "A", "lenght": 1 } ] })",
                 "states[0]: unknown key \"lenght\""}));

// The name itself is refused, so the message speaks of the name and not of an unreadable file.
TEST(AnimationAssetName, NamesThatLeaveTheContentFolderAreRefused) {
    World world;
    std::string error;
    EXPECT_FALSE(AnimationControllerAsset::check("../secrets", error));
    EXPECT_NE(error.find("not a plain name"), std::string::npos) << error;
}

} // namespace
} // namespace bf::test

namespace bf::test {
namespace {

// Late registration returns false, changes nothing that can be looked up and logs one engine line
// per attempt, hence three. Types have to register before the first World is made.
TEST(AnimationRegistries, AreFixedOnceAWorldExists) {
    World world;
    CaptureSink sink;
    world.log().addSink(&sink);
    EXPECT_FALSE(StateListenerRegistry::add<TestClearFade>("LateListener"));
    EXPECT_EQ(StateListenerRegistry::find("LateListener"), nullptr);
    EXPECT_FALSE(AnimationProperties::registerColorTarget("LateImage"));
    EXPECT_FALSE(AnimationProperties::registerGroupAlphaTarget("LateGroup"));
    EXPECT_EQ(sink.texts(LogChannel::Engine).size(), 3u);
}

TEST(ShippedAnimationAssets, EveryContentAssetParses) {
    World world;
    namespace fs = std::filesystem;
    int count = 0;
    for (const auto& entry : fs::directory_iterator(world.scenes().contentDir() + "/animation")) {
        std::string file = entry.path().filename().string();
        const std::string suffix = ".anim.json";
        // The size test comes first so that the subtraction cannot wrap around; it also skips a
        // file named only by the suffix, which would leave an empty name.
        if (file.size() <= suffix.size() || file.substr(file.size() - suffix.size()) != suffix)
            continue;
        std::string error;
        EXPECT_TRUE(
            AnimationControllerAsset::check(file.substr(0, file.size() - suffix.size()), error))
            << error;
        ++count;
    }
    // Without this, a folder holding no matching file would pass unnoticed.
    EXPECT_GE(count, 1);
}

// 1e400 is too large for a double, and 300 nested arrays test the parser's depth. Both must come
// back as a null asset with an error text, not as an exception.
TEST(AnimationAssetParse, JsonErrorsAreOrdinaryErrorsNamingTheFile) {
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const std::string cases[] = {
        R"({ "format": 1, "states": [ { "name": "A", "length": 1e400 } ] })",
        R"({ "format": 1, "states": )" + deep + " }",
        R"({ "format": 1, "parameters": 1e400 })",
    };
    for (const std::string& text : cases) {
        std::string error;
        EXPECT_EQ(AnimationAsset::parse(text, "bad.anim.json", "Bad", error), nullptr);
        // rfind() with position 0 can match only at the start, so the file name must be the
        // prefix.
        EXPECT_EQ(error.rfind("bad.anim.json: ", 0), 0u) << error;
    }
}

} // namespace
} // namespace bf::test

/*
 * Runs one level's mission steps frame by frame: step switching, the fade, tagged trigger, hazard
 * and fail volumes, and cut scenes that move to the next step or end the level. Each test calls
 * buildLevel, which hangs a MissionController and its step objects under the first level root.
 * Most then call a volume's onTriggerEnter directly, so no physics contact is needed, and advance
 * time with runSeconds. Results are read from MissionNum, the steps' active flags, the IsFade
 * parameter and the fixture's dialogs, sounds and log. Waits often stop just before and just after
 * a delay, so both the wait and its end are checked.
 */
#include "SessionFixture.h"
#include "platform/animation/AnimationController.h"
#include "platform/app/Application.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "session/CheckTriggers.h"
#include "session/CutSceneDuringLevel.h"
#include "session/HazardZone.h"
#include "session/LevelActions.h"
#include "session/MissionController.h"
#include "session/OnPickLevelFail.h"
#include "session/OnTriggerLevelComplete.h"

namespace bf::test {
namespace {

// Idle loops until IsFade turns true; Fade runs for one second and returns without any condition.
// The listener on Fade has to clear IsFade by then, because Idle would otherwise go straight back
// to Fade.
constexpr const char* kFadeAsset = R"({ "format": 1, "parameters": { "IsFade": false },
  "entry": "Idle",
  "states": [
    { "name": "Idle", "length": 1, "loop": true,
      "transitions": [ { "to": "Fade", "when": { "IsFade": true } } ] },
    { "name": "Fade", "length": 1, "listeners": [ "stateMachineBehavior" ],
      "transitions": [ { "to": "Idle", "atEnd": true } ] } ] })";

class MissionTest : public SessionFixture {
  protected:
    // The order matters: the prefs come before build, and the controller and its steps must hang
    // under the level root before start, when the controller collects them. Counter 1 means level
    // index 0, hence roots[0][0]. Only the step whose index equals missionNum starts active.
    void buildLevel(int steps = 4, int missionNum = 0) {
        setLine(0, 1);
        build();
        std::string error;
        auto asset = AnimationAsset::parse(kFadeAsset, "Fade.anim.json", "Fade", error);
        ASSERT_TRUE(asset) << error;
        fade = &gm->Fading->addComponent<AnimationController>();
        fade->setAsset(asset);
        level = roots[0][0];
        missions = &level->addComponent<MissionController>();
        missions->MissionNum = missionNum;
        for (int i = 0; i < steps; ++i) {
            SceneObject& step = world.createObject("Step" + std::to_string(i), level);
            step.setActive(i == missionNum);
            stepObjects.push_back(&step);
        }
        start();
        world.frame(); // the level's own first frames
    }
    /// A collider with a tag, under a parent of its own, as a load or a vehicle carries one.
    Collider& visitor(const char* tag) {
        // The trigger routines switch off the visitor's parent, not the visitor, so tests look at
        // parent()->activeSelf(). The carrier has no parent of its own, which keeps it apart from
        // step switches.
        SceneObject& carrier = world.createObject(std::string("Carrier") + tag);
        SceneObject& o = world.createObject(std::string("Visitor") + tag, &carrier);
        o.setTag(tag);
        return o.addComponent<BoxCollider>();
    }
    // Hangs the component under a step, so switching that step off also stops what runs on the
    // volume. Needs buildLevel first and a step below stepObjects.size().
    template <class T> T& volume(int step) {
        SceneObject& o = world.createObject("Volume", stepObjects[static_cast<std::size_t>(step)]);
        o.addComponent<BoxCollider>().isTrigger = true;
        return o.addComponent<T>();
    }
    // Lists each step's own flag in index order, without regard to whether the parents are active.
    std::vector<bool> stepsOn() const {
        std::vector<bool> on;
        for (SceneObject* s : stepObjects)
            on.push_back(s->activeSelf());
        return on;
    }
    // Reads the parameter and not the animation state, so it is true as soon as a fade is asked
    // for, before the next frame enters Fade.
    bool fading() const { return fade->getBool("IsFade"); }

    // These pointers own nothing: the objects belong to world, and buildLevel fills them in.
    AnimationController* fade = nullptr;
    SceneObject* level = nullptr;
    MissionController* missions = nullptr;
    std::vector<SceneObject*> stepObjects;
};

TEST_F(MissionTest, ControllerCollectsItsStepsAndClaimsTheInstance) {
    buildLevel();
    EXPECT_EQ(MissionController::instance.get(), missions);
    ASSERT_EQ(missions->Missions.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(missions->Missions[i].get(), stepObjects[i]);
    // A second controller that wakes later must not take the instance from the first.
    SceneObject& other = world.createObject("OtherLevel");
    other.addComponent<MissionController>();
    world.frame();
    EXPECT_EQ(MissionController::instance.get(), missions);
}

TEST_F(MissionTest, MissionStartSwitchesStepsWithAFade) {
    buildLevel();
    missions->MissionNum = 1;
    // The switch happens inside the call; no frame runs before the checks.
    missions->OnMissionStart();
    EXPECT_EQ(stepsOn(), (std::vector<bool>{false, true, false, false}));
    EXPECT_TRUE(fading());
}

TEST_F(MissionTest, FadeListenerClearsTheParameterWhenTheFadeEnds) {
    buildLevel();
    playFade(gm->Fading);
    // Asking for a fade only sets the parameter. The state change needs a frame.
    world.frame();
    EXPECT_TRUE(fade->isInState("Fade"));
    EXPECT_TRUE(fading());
    runSeconds(1.05);
    EXPECT_TRUE(fade->isInState("Idle"));
    EXPECT_FALSE(fading());
    // A second fade can start only because the first one ended in Idle with the parameter cleared.
    playFade(gm->Fading); // plays again
    world.frame();
    EXPECT_TRUE(fade->isInState("Fade"));
}

TEST_F(MissionTest, AssemblySwitchFadesFirstAndSwitchesASecondLater) {
    buildLevel();
    missions->MissionNum = 1;
    missions->OnAssemblyMission();
    EXPECT_TRUE(fading());
    EXPECT_EQ(stepsOn(), (std::vector<bool>{true, false, false, false}));
    // 0.95 s is 57 frames and the next 0.1 s adds 6, giving 63, so the two checks lie on either
    // side of the one-second delay at frame 60.
    runSeconds(0.95);
    EXPECT_EQ(stepsOn(), (std::vector<bool>{true, false, false, false}));
    runSeconds(0.1);
    EXPECT_EQ(stepsOn(), (std::vector<bool>{false, true, false, false}));
}

TEST_F(MissionTest, SwitchPastTheLastStepKeepsTheCurrentOne) {
    buildLevel(3, 2);
    // With three steps the last index is 2, so 3 is one too far and step 2 stays on. Asking for
    // step 0 afterwards changes nothing either, so 0 is no way back to the first step here. The
    // log check below covers both calls together.
    missions->MissionNum = 3;
    missions->OnMissionStart();
    EXPECT_EQ(stepsOn(), (std::vector<bool>{false, false, true}));
    missions->MissionNum = 0;
    missions->OnMissionStart();
    EXPECT_EQ(stepsOn(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(sink.hasEngineProblems());
    EXPECT_TRUE(gameLines().empty());
}

TEST_F(MissionTest, DropShowsTheDonePictureAtOnceAndAdvancesLater) {
    buildLevel(4, 2);
    CheckTriggers& trigger = volume<CheckTriggers>(2);
    Collider& load = visitor("Drop");
    // The picture and the sound come within the call. The fade, the step number and the switch
    // wait about 1.5 s: 87 frames pass before the first check and 93 before the second, around
    // frame 90.
    trigger.onTriggerEnter(load);
    EXPECT_TRUE(shown(gm->ParkedImg));
    EXPECT_TRUE(sound["TinTin"]->isPlaying());
    EXPECT_FALSE(fading());
    runSeconds(1.45);
    EXPECT_TRUE(load.object().parent()->activeSelf());
    EXPECT_EQ(missions->MissionNum, 2);
    runSeconds(0.1);
    EXPECT_FALSE(load.object().parent()->activeSelf());
    EXPECT_TRUE(fading());
    EXPECT_EQ(missions->MissionNum, 3);
    EXPECT_EQ(stepsOn(), (std::vector<bool>{false, false, false, true}));
}

TEST_F(MissionTest, DriveFadesAtOnceAndSwitchesTheTriggerOff) {
    buildLevel(3, 0);
    CheckTriggers& trigger = volume<CheckTriggers>(0);
    Collider& bike = visitor("Drive");
    trigger.onTriggerEnter(bike);
    // Unlike Drop, Drive fades inside the call and shows no picture; the rest follows after one
    // second.
    EXPECT_TRUE(fading());
    EXPECT_FALSE(shown(gm->ParkedImg));
    runSeconds(0.95);
    EXPECT_TRUE(trigger.object().activeSelf());
    runSeconds(0.1);
    // activeSelf is the trigger's own flag, so this shows that the trigger object itself was
    // switched off and not merely its step.
    EXPECT_FALSE(trigger.object().activeSelf());
    EXPECT_FALSE(bike.object().parent()->activeSelf());
    EXPECT_EQ(missions->MissionNum, 1);
    EXPECT_EQ(stepsOn(), (std::vector<bool>{false, true, false}));
}

TEST_F(MissionTest, CompleteTagEndsTheLevel) {
    buildLevel(3, 1);
    CheckTriggers& trigger = volume<CheckTriggers>(1);
    Collider& bike = visitor("Complete");
    trigger.onTriggerEnter(bike);
    EXPECT_TRUE(shown(gm->ParkedImg));
    EXPECT_TRUE(fading());
    EXPECT_FALSE(gm->IsLevelComplete);
    // The level counts as complete one second after contact, and the dialog is up by about six
    // seconds. The step stays as it was, since completion ends the level and does not advance the
    // mission.
    runSeconds(1.05);
    EXPECT_FALSE(bike.object().parent()->activeSelf());
    EXPECT_TRUE(gm->IsLevelComplete);
    EXPECT_EQ(stepsOn(), (std::vector<bool>{false, true, false}));
    runSeconds(5.05);
    EXPECT_TRUE(dialogShown(1));
}

TEST_F(MissionTest, OtherTagsChangeNothing) {
    buildLevel(3, 0);
    CheckTriggers& trigger = volume<CheckTriggers>(0);
    // The tag match is exact: "drop" differs from "Drop" only in case and still does nothing.
    // Three seconds is longer than the 1.5 s Drop routine, so a late effect would show up.
    for (const char* tag : {"Park", "Untagged", "Pick", "drop"}) {
        Collider& c = visitor(tag);
        trigger.onTriggerEnter(c);
    }
    runSeconds(3);
    EXPECT_FALSE(fading());
    EXPECT_FALSE(shown(gm->ParkedImg));
    EXPECT_EQ(missions->MissionNum, 0);
    EXPECT_EQ(stepsOn(), (std::vector<bool>{true, false, false}));
}

TEST_F(MissionTest, EachContactStartsItsOwnRoutine) {
    buildLevel(4, 1);
    // Outside the steps, so that the first switch does not end the second routine.
    SceneObject& o = world.createObject("SharedVolume");
    o.addComponent<BoxCollider>().isTrigger = true;
    CheckTriggers& trigger = o.addComponent<CheckTriggers>();
    Collider& a = visitor("Drop");
    trigger.onTriggerEnter(a);
    // The contacts come at 0 and 0.5 s, so their routines end at 1.5 and 2.0 s. At 1.6 s only the
    // first has advanced the mission, from 1 to 2; at 2.1 s the second has made it 3.
    runSeconds(0.5);
    trigger.onTriggerEnter(a);
    runSeconds(1.1);
    EXPECT_EQ(missions->MissionNum, 2);
    runSeconds(0.5);
    EXPECT_EQ(missions->MissionNum, 3);
}

TEST_F(MissionTest, TriggerRoutineEndsWithItsObject) {
    buildLevel(3, 0);
    CheckTriggers& trigger = volume<CheckTriggers>(0);
    Collider& load = visitor("Drop");
    trigger.onTriggerEnter(load);
    runSeconds(0.5);
    // Switching off the step, which is the trigger's parent, at 0.5 s ends the routine before its
    // 1.5 s are over. Neither the mission number nor the load's carrier changes after that.
    stepObjects[0]->setActive(false);
    runSeconds(2);
    EXPECT_EQ(missions->MissionNum, 0);
    EXPECT_TRUE(load.object().parent()->activeSelf());
}

TEST_F(MissionTest, FailVolumeFailsOnce) {
    buildLevel();
    OnPickLevelFail& fail = volume<OnPickLevelFail>(0);
    // The counter is static and may already hold vibrations from earlier tests, so only the
    // difference is compared.
    const int vibrations = Application::vibrationCount();
    Collider& ignored = visitor("Drop");
    fail.onTriggerEnter(ignored);
    EXPECT_FALSE(dialogShown(3));
    Collider& load = visitor("Pick");
    fail.onTriggerEnter(load);
    EXPECT_EQ(gameLines(), (std::vector<std::string>{"failslllllllllllllllllllllllllllll"}));
    EXPECT_EQ(Application::vibrationCount(), vibrations + 1);
    EXPECT_TRUE(sound["Colllision"]->isPlaying());
    EXPECT_TRUE(dialogShown(3));
    // After the first failure another visitor adds no log line and no vibration, and the later
    // count of one rewarded offer shows that it starts no second failure routine.
    Collider& body = visitor("Body");
    fail.onTriggerEnter(body);
    EXPECT_EQ(Application::vibrationCount(), vibrations + 1);
    EXPECT_EQ(gameLines().size(), 1u);
    runSeconds(1.1);
    EXPECT_EQ(ads->rewardedOffers, 1);
}

TEST_F(MissionTest, HazardCountsOneHitPerEntryAndFailsOnTheThird) {
    buildLevel();
    HazardZone& hazard = volume<HazardZone>(0);
    // Only these tags count as hits. Drop is not among them, so its entry leaves light 1 on.
    hazard.Tags = {"Pick", "Complete"};
    auto lightOn = [&](int i) { return gm->HitIndicator[static_cast<std::size_t>(i)]->isOn; };
    hazard.onTriggerEnter(visitor("Drop"));
    EXPECT_TRUE(lightOn(1));
    Collider& load = visitor("Pick");
    hazard.onTriggerEnter(load);
    EXPECT_FALSE(lightOn(1));
    EXPECT_TRUE(sound["Colllision"]->isPlaying());
    hazard.onTriggerEnter(load); // the same brush, within the re-arm time
    EXPECT_TRUE(lightOn(2));
    // A hit blocks further ones for a while, even from another collider or the same load. Both 1.1
    // s waits are needed; without them the second and third hits would not count. Light 0 stays on
    // even when the third hit fails the level.
    runSeconds(1.1);
    hazard.onTriggerEnter(visitor("Complete"));
    EXPECT_FALSE(lightOn(2));
    EXPECT_FALSE(dialogShown(3));
    runSeconds(1.1);
    hazard.onTriggerEnter(load);
    EXPECT_TRUE(lightOn(0));
    EXPECT_TRUE(dialogShown(3));
}

TEST_F(MissionTest, DropVolumeDropsTheLoadOnce) {
    buildLevel();
    OnTriggerLevelComplete& dropper = volume<OnTriggerLevelComplete>(0);
    Collider& other = visitor("Drive");
    dropper.onTriggerEnter(other);
    EXPECT_EQ(hook->drops, 0);
    // Body and Pick enter one after the other, yet the hook gets a single drop, so the volume has
    // to remember that it has fired.
    Collider& body = visitor("Body");
    dropper.onTriggerEnter(body);
    Collider& load = visitor("Pick");
    dropper.onTriggerEnter(load);
    EXPECT_EQ(hook->drops, 1);
    EXPECT_FALSE(shown(gm->DropBtn_CC));
}

TEST_F(MissionTest, CutSceneStartsTheNextStepAfterTwiceItsTimeAndAHalf) {
    setLine(0, 1);
    buildLevel(3, 0);
    gm->CeilingCraneControlsStatus();
    SceneObject& cut = world.createObject("Cut", stepObjects[0]);
    // Kept inactive while it is set up, so TimeToNextSC is in place before the component first
    // runs.
    cut.setActive(false);
    cut.addComponent<CutSceneDuringLevel>().TimeToNextSC = 3;
    cut.setActive(true);
    world.frame();
    EXPECT_EQ(missions->MissionNum, 1);
    EXPECT_FALSE(shown(gm->hud));
    EXPECT_FALSE(shown(gm->CielingCrane_hud));
    // The switch is due at 2 * 3 + 0.5 = 6.5 s. The mission number moves on in the first frame,
    // but the steps still show the old one at 6.4 s and change by 6.55 s.
    runSeconds(6.4);
    EXPECT_EQ(stepsOn(), (std::vector<bool>{true, false, false}));
    runSeconds(0.15);
    EXPECT_EQ(stepsOn(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(fading());
}

TEST_F(MissionTest, CompleteCutSceneShowsTheDialogTenSecondsLater) {
    buildLevel(3, 0);
    SceneObject& cut = world.createObject("Cut");
    cut.setActive(false);
    // The Complete tag makes the cut scene end the level instead of moving to the next step, so
    // MissionNum stays 0. The level is already marked complete before the dialog appears.
    cut.setTag("Complete");
    cut.addComponent<CutSceneDuringLevel>().TimeToNextSC = 3;
    cut.setActive(true);
    world.frame();
    EXPECT_TRUE(fading());
    EXPECT_EQ(missions->MissionNum, 0);
    runSeconds(9.9);
    EXPECT_FALSE(dialogShown(1));
    EXPECT_TRUE(gm->IsLevelComplete);
    runSeconds(0.2);
    EXPECT_TRUE(dialogShown(1));
}

TEST_F(MissionTest, ParkIntoACompleteCutSceneCompletesOnce) {
    buildLevel(3, 0);
    // Index 0 belongs to counter 1, the level being played. Parking completes the level and also
    // switches on this cut scene, which asks for completion as well. The counter must go from 1 to
    // 2 only once, with one log line.
    SceneObject* cut = gm->OnCompleteCutScene[0].get();
    cut->setTag("Complete");
    cut->addComponent<CutSceneDuringLevel>();
    gm->OnPark();
    world.frame();
    runSeconds(12);
    EXPECT_TRUE(dialogShown(1));
    EXPECT_EQ(prefs().getInt("Level_Number01"), 2);
    EXPECT_EQ(gameLines().size(), 1u);
}

} // namespace
} // namespace bf::test

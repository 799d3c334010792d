/*
 * Exercises the calls that buttons and scene objects make on gameManager: hits, the crane's pick
 * and drop, the trolley race, sounds, the parked picture, parking and the belt. Tests run build,
 * add a trolley, belt or path where one is needed, and then start. Trolley, hook and belt are
 * found through static instance pointers; when one is empty, the call still does the rest of its
 * work and logs no engine problem. Path followers stop the belt when they end, without a call from
 * the test.
 */
#include "SessionFixture.h"
#include "ambient/OffsetMaterial1.h"
#include "equipment/PathInputDemo.h"
#include "platform/animation/PathFollower.h"
#include "platform/core/Time.h"

namespace bf::test {
namespace {

using GameManagerEvents = SessionFixture;

TEST_F(GameManagerEvents, HitsSwitchOffLightsThenFail) {
    build();
    start();
    auto lightOn = [&](int i) { return gm->HitIndicator[static_cast<std::size_t>(i)]->isOn; };
    // The lights go out in the order 1, 2. The third hit fails the level and leaves light 0 on.
    gm->OnHit();
    EXPECT_TRUE(lightOn(0));
    EXPECT_FALSE(lightOn(1));
    EXPECT_TRUE(lightOn(2));
    gm->OnHit();
    EXPECT_TRUE(lightOn(0));
    EXPECT_FALSE(lightOn(2));
    EXPECT_FALSE(dialogShown(3));
    gm->OnHit();
    EXPECT_TRUE(dialogShown(3));
    EXPECT_TRUE(lightOn(0));
    gm->OnHit(); // a fourth hit starts another failure routine
    runSeconds(1.1);
    // Other ad locations may have been asked for as well, so only LevelFail is counted. The third
    // and fourth hits each give one.
    int fails = 0;
    for (adLocation a : ads->asked)
        fails += a == adLocation::LevelFail;
    EXPECT_EQ(fails, 2);
    EXPECT_EQ(ads->rewardedOffers, 2);
}

TEST_F(GameManagerEvents, PickAndDropButtonsRelayToTheHook) {
    build();
    start();
    gm->PickObject_CC();
    EXPECT_EQ(hook->picks, 1);
    EXPECT_TRUE(sound["Metal"]->isPlaying());
    EXPECT_FALSE(shown(gm->PickBtn_CC));
    EXPECT_TRUE(shown(gm->DropBtn_CC));
    // Stopped by hand, so that the next check proves the drop starts the sound itself.
    sound["Metal"]->stop();
    gm->DropObject_CC();
    EXPECT_EQ(hook->drops, 1);
    EXPECT_TRUE(sound["Metal"]->isPlaying());
    EXPECT_FALSE(shown(gm->DropBtn_CC));
}

TEST_F(GameManagerEvents, RelaysWithoutTheirTargetsDoNothingHarmful) {
    build();
    start();
    destroy(hook->object());
    // The frame lets the destruction take effect, which empties the hook's instance pointer.
    world.frame();
    ASSERT_FALSE(CraneTriggerControl::instance);
    gm->PickObject_CC();
    gm->DropObject_CC();
    gm->TrolliRace(true);
    gm->TrolliRace(false);
    gm->MaterailBelt();
    EXPECT_FALSE(shown(gm->PickBtn_CC));
    // The buttons and sounds do not depend on a target: ending the race starts the breathing sound
    // even without a trolley.
    EXPECT_TRUE(sound["BreathingSound"]->isPlaying());
    EXPECT_FALSE(sink.hasEngineProblems());
}

TEST_F(GameManagerEvents, TrolleyRaceDrivesTheTrolleyAndItsSounds) {
    build();
    auto& trolley = world.createObject("Trolley").addComponent<PathInputDemo>();
    start();
    ASSERT_EQ(PathInputDemo::instance.get(), &trolley);
    gm->TrolliRace(true);
    EXPECT_TRUE(trolley.IsRace);
    EXPECT_TRUE(sound["TrolliRollSound"]->isPlaying());
    EXPECT_FALSE(sound["BreathingSound"]->isPlaying());
    gm->TrolliRace(false);
    EXPECT_FALSE(trolley.IsRace);
    EXPECT_FALSE(sound["TrolliRollSound"]->isPlaying());
    EXPECT_TRUE(sound["BreathingSound"]->isPlaying());
}

TEST_F(GameManagerEvents, TheFirstTrolleyToStartDrivesTheRace) {
    build();
    auto& parked = world.createObject("Parked").addComponent<PathInputDemo>();
    // The parked trolley is created first but never starts, so creation order alone does not
    // decide who becomes the instance.
    parked.setEnabled(false); // never starts
    auto& trolley = world.createObject("Trolley").addComponent<PathInputDemo>();
    start();
    EXPECT_EQ(PathInputDemo::instance.get(), &trolley);
    gm->TrolliRace(true);
    EXPECT_FALSE(parked.IsRace);
    EXPECT_TRUE(trolley.IsRace);
}

TEST_F(GameManagerEvents, CraneSoundFollowsTheBinding) {
    build();
    start();
    gm->CraneSound(true);
    EXPECT_TRUE(sound["CeilingCraneSound"]->isPlaying());
    gm->CraneSound(false);
    EXPECT_FALSE(sound["CeilingCraneSound"]->isPlaying());
}

TEST_F(GameManagerEvents, ParkedImageShowsForOneSecond) {
    build();
    start();
    gm->OnParkedImg();
    EXPECT_TRUE(shown(gm->ParkedImg));
    // The calls come at 0 and 0.5 s. The picture is still up at 0.95 s and gone at 1.05 s,
    // although the second call's second runs until 1.5 s; that later end must not bring it back.
    runSeconds(0.5);
    gm->OnParkedImg(); // overlapping: the first to finish hides it
    runSeconds(0.45);
    EXPECT_TRUE(shown(gm->ParkedImg));
    runSeconds(0.1);
    EXPECT_FALSE(shown(gm->ParkedImg));
    runSeconds(1);
    EXPECT_FALSE(shown(gm->ParkedImg));
}

TEST_F(GameManagerEvents, ParkReplacesTheLevelWithItsCutScene) {
    // Counter 6 selects level index 5, for the root as well as for the cut scene. Completion moves
    // the counter to 7.
    setLine(3, 6);
    build();
    start();
    ASSERT_TRUE(roots[3][5]->activeSelf());
    gm->OnPark();
    EXPECT_FALSE(roots[3][5]->activeSelf());
    EXPECT_TRUE(shown(gm->OnCompleteCutScene[5]));
    EXPECT_TRUE(gm->IsLevelComplete);
    runSeconds(5.1);
    EXPECT_TRUE(dialogShown(1));
    EXPECT_EQ(prefs().getInt("Level_Number04"), 7);
    EXPECT_EQ(prefs().getInt("levels_Bike40_6"), 1);
    EXPECT_TRUE(gameLines().empty()) << "line 3 records without a log line";
}

TEST_F(GameManagerEvents, ParkAfterCompletionStartedStartsNoSecondRoutine) {
    setLine(0, 2);
    build();
    start();
    gm->OnLevelComplete();
    // Parking comes three seconds into a completion that is already running. It still swaps the
    // level for its cut scene, but the dialog keeps the first routine's time and is up at 5.1 s.
    // The long wait afterwards would reveal a second routine through a counter of 4 or another log
    // line.
    runSeconds(3);
    gm->OnPark();
    EXPECT_FALSE(roots[0][1]->activeSelf());
    EXPECT_TRUE(shown(gm->OnCompleteCutScene[1]));
    runSeconds(2.1);
    EXPECT_TRUE(dialogShown(1));
    runSeconds(8);
    EXPECT_EQ(prefs().getInt("Level_Number01"), 3);
    EXPECT_EQ(gameLines().size(), 1u);
}

TEST_F(GameManagerEvents, BeltStopsWhenItsPathEnds) {
    build();
    SceneObject& belt = world.createObject("Belt");
    belt.addComponent<OffsetMaterial1>();
    start();
    ASSERT_TRUE(OffsetMaterial1::instance);
    gm->MaterailBelt();
    // The belt object is switched off within the call, with no frame in between.
    EXPECT_FALSE(belt.activeSelf());
}

TEST_F(GameManagerEvents, APathThatEndsStopsTheBelt) {
    build();
    SceneObject& belt = world.createObject("Belt");
    belt.addComponent<OffsetMaterial1>();
    auto follower = [&](const char* name, int loops, SceneObject* parent) {
        SceneObject& o = world.createObject(name, parent);
        // Inactive while it is filled in, so the follower wakes with its points, duration and
        // loops set. A loops value of -1 never ends, and 0 plays once.
        o.setActive(false);
        auto& f = o.addComponent<PathFollower>();
        f.points = {Vec3(0, 0, 0), Vec3(5, 0, 0)};
        f.duration = 1;
        f.loops = loops;
        o.setActive(true);
        return &f;
    };
    follower("Endless", -1, nullptr);
    PathFollower* once = follower("Once", 0, roots[0][1]); // in a level that is not played
    start();
    runSeconds(2);
    EXPECT_TRUE(belt.activeSelf()) << "the endless path never ends; the level's has not run";
    // Jumps to the end of the one-second path. The belt stops inside this call, so the end is
    // reported even while the follower's level is inactive.
    once->goToSeconds(1);
    EXPECT_FALSE(belt.activeSelf());
}

TEST_F(GameManagerEvents, APathEnabledAfterTheStartStopsTheBeltToo) {
    build();
    SceneObject& belt = world.createObject("Belt");
    belt.addComponent<OffsetMaterial1>();
    start();
    // This follower does not exist until after start, so the belt cannot depend on a list of paths
    // gathered only once at the start. The path lasts one second and is checked at 0.5 and 1.5 s.
    SceneObject& o = world.createObject("Late");
    o.setActive(false);
    auto& f = o.addComponent<PathFollower>();
    f.points = {Vec3(0, 0, 0), Vec3(5, 0, 0)};
    f.duration = 1;
    o.setActive(true);
    runSeconds(0.5);
    EXPECT_TRUE(belt.activeSelf());
    runSeconds(1);
    EXPECT_TRUE(f.isAtEnd());
    EXPECT_FALSE(belt.activeSelf());
}

TEST_F(GameManagerEvents, PathEndWithoutABeltDoesNothing) {
    build();
    SceneObject& o = world.createObject("Once");
    o.setActive(false);
    auto& f = o.addComponent<PathFollower>();
    f.points = {Vec3(0, 0, 0), Vec3(5, 0, 0)};
    o.setActive(true);
    start();
    // Long enough for the path to end at its default duration, which isAtEnd confirms; otherwise
    // the clean log would prove nothing.
    runSeconds(1.5);
    EXPECT_TRUE(f.isAtEnd());
    EXPECT_FALSE(sink.hasEngineProblems());
}

} // namespace
} // namespace bf::test

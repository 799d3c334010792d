/*
 * Moves a crane hook over loads and drop zones and checks picking, carrying, the delayed drop, and
 * the buttons and mission step tied to them. Tests shift the carriage, and the hook below it meets
 * boxes tagged Pick or Drop. Picks and drops are then requested through gm, as the buttons do, or
 * directly on the hook. A drop starts a fade, and about one second later the load goes back to its
 * former parent and the mission moves on.
 */
#include "equipment/CeilingCraneController.h"
#include "equipment/CraneTriggerControl.h"
#include "platform/animation/AnimationAsset.h"
#include "platform/animation/AnimationController.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "session/MissionController.h"
#include "session/SessionFixture.h"

namespace bf::test {
namespace {

// One state and one bool are enough here: fading() reads IsFade back to tell whether a drop has
// begun its fade.
const char* kFade = R"({ "format": 1, "parameters": { "IsFade": false },
  "states": [ { "name": "Idle" } ] })";

/// A level with the hook on a carriage, a load tagged "Pick" (with a "Particle" child) on
/// a rack, a drop zone tagged "Drop", and two mission steps.
class CraneHook : public SessionFixture {
  protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // These statics outlive a test's world, so they are cleared before new objects are built.
        CeilingCraneController::instance = nullptr;
        MissionController::instance = nullptr;
        build();
        std::string error;
        auto fade = AnimationAsset::parse(kFade, "fade.anim.json", "Fade", error);
        ASSERT_TRUE(fade) << error;
        gm->Fading->addComponent<AnimationController>().setAsset(fade);
        // Both buttons start hidden, so a button seen later was shown by the action under test.
        gm->PickBtn_CC->setActive(false);
        gm->DropBtn_CC->setActive(false);
        start();

        SceneObject& level = world.createObject("Mission");
        // The level stays inactive until both steps exist and the second is off, so the mission
        // controller does not start on a half-built level.
        level.setActive(false);
        missions = &level.addComponent<MissionController>();
        step0 = &world.createObject("Step0", &level);
        step1 = &world.createObject("Step1", &level);
        step1->setActive(false);
        level.setActive(true);

        carriage = &world.createObject("Carriage");
        carriage->transform().setPosition({0, 2, 0});
        SceneObject& hookObj = world.createObject("Hook", carriage);
        // The hook ends up at height 1 and its unit box spans 0.5 to 1.5. The load's top is at 0.2
        // + 0.3 = 0.5, so the faces just meet; lowering the load would open a gap.
        hookObj.transform().setLocalPosition({0, -1, 0});
        auto& box = hookObj.addComponent<BoxCollider>();
        box.size = {1, 1, 1};
        box.isTrigger = true;
        hookObj.addComponent<PhysicsBody>();
        realHook = &hookObj.addComponent<CraneTriggerControl>();

        rack = &world.createObject("Rack");
        load = &world.createObject("Load", rack);
        load->setTag("Pick");
        load->transform().setPosition({5, 0.2f, 0});
        // The turn gives the pick test a rotation that could be lost when the parent changes.
        load->transform().setRotation(eulerToQuat({0, 30, 0}));
        load->addComponent<BoxCollider>().size = {1, 0.6f, 1};
        particle = &world.createObject("Particle", load);

        SceneObject& zone = world.createObject("Zone");
        this->zone = &zone;
        zone.setTag("Drop");
        zone.transform().setPosition({-6, 1, 0});
        auto& zoneBox = zone.addComponent<BoxCollider>();
        // The zone covers x from -7 to -5, so the hook is still inside it when a test moves the
        // carriage to -6.5.
        zoneBox.size = {2, 3, 2};
        zoneBox.isTrigger = true;

        SceneObject& craneObj = world.createObject("Crane");
        dropPoint = &world.createObject("DropPoint", &craneObj);
        dropPoint->setActive(false);
        craneObj.addComponent<CeilingCraneController>().DropPoint = dropPoint;
        frames(3);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.frame();
    }
    void carriageTo(float x) {
        // The carriage jumps to its new place without passing what lies between. The frames that
        // follow let enter and leave events reach the hook.
        carriage->transform().setPosition({x, 2, 0});
        frames(3);
    }
    bool fading() const {
        return gm->Fading->getComponent<AnimationController>()->getBool("IsFade");
    }

    MissionController* missions = nullptr;
    SceneObject* step0 = nullptr;
    SceneObject* step1 = nullptr;
    SceneObject* carriage = nullptr;
    CraneTriggerControl* realHook = nullptr;
    SceneObject* rack = nullptr;
    SceneObject* load = nullptr;
    SceneObject* particle = nullptr;
    SceneObject* dropPoint = nullptr;
    SceneObject* zone = nullptr;
};

TEST_F(CraneHook, TheLastHookToStartIsTheOneTheButtonsReach) {
    // This hook is added after build() and start() have run, which makes it the latest one.
    EXPECT_EQ(CraneTriggerControl::instance.get(), realHook);
}

TEST_F(CraneHook, PassingALoadShowsAndHidesThePickButtonAndForgetsTheLoad) {
    carriageTo(5);
    EXPECT_TRUE(shown(gm->PickBtn_CC));
    EXPECT_EQ(realHook->PickedObject.get(), load);
    carriageTo(0);
    EXPECT_FALSE(shown(gm->PickBtn_CC));
    EXPECT_FALSE(realHook->PickedObject);
    EXPECT_EQ(load->parent(), rack);
}

TEST_F(CraneHook, APickKeepsTheLoadsWorldPoseAndShowsTheDropPoint) {
    carriageTo(5);
    // The pose is noted before the parent changes. Had the local position been kept instead, the
    // load at (5, 0.2, 0) would land at (10, 1.2, 0) under the hook at (5, 1, 0).
    Vec3 at = load->transform().position();
    Quat turn = load->transform().rotation();
    gm->PickObject_CC();
    EXPECT_EQ(load->parent(), &realHook->object());
    EXPECT_EQ(realHook->PickedFromWhere.get(), rack);
    EXPECT_NEAR(glm::length(load->transform().position() - at), 0, 1e-5);
    EXPECT_NEAR(angleBetween(load->transform().rotation(), turn), 0, 1e-2);
    EXPECT_TRUE(shown(dropPoint));
    EXPECT_FALSE(particle->activeSelf());
    EXPECT_FALSE(shown(gm->PickBtn_CC));
    carriageTo(2);
    EXPECT_NEAR(load->transform().position().x, 2, 1e-5) << "the load moves with the hook";
    EXPECT_EQ(realHook->PickedObject.get(), load) << "a carried load is not forgotten";
}

TEST_F(CraneHook, DropFadesAndAfterOneSecondReleasesTheLoadWhereTheHookThenIs) {
    carriageTo(5);
    gm->PickObject_CC();
    carriageTo(-6);
    EXPECT_TRUE(shown(gm->DropBtn_CC));
    gm->DropObject_CC();
    EXPECT_FALSE(shown(gm->DropBtn_CC));
    EXPECT_TRUE(fading());
    // The load still hangs on the hook during the wait and moves with it.
    carriage->transform().setPosition({-6.5f, 2, 0});
    // The two waits, 0.5 s and then 0.55 s, look at the load on either side of the one-second
    // mark.
    runSeconds(0.5);
    EXPECT_EQ(load->parent(), &realHook->object());
    EXPECT_EQ(missions->MissionNum, 0);
    runSeconds(0.55);
    EXPECT_EQ(load->parent(), rack);
    // The release uses the hook's place at the end of the wait, -6.5, not the -6 where the drop
    // was requested.
    EXPECT_NEAR(load->transform().position().x, -6.5f, 1e-5);
    EXPECT_EQ(missions->MissionNum, 1);
    EXPECT_FALSE(step0->activeSelf());
    EXPECT_TRUE(step1->activeSelf());
    EXPECT_FALSE(particle->activeSelf()) << "the sparkle stays out after the drop";
}

TEST_F(CraneHook, AnEmptyHookOverADropZoneHasNothingToDrop) {
    carriageTo(-6);
    EXPECT_FALSE(shown(gm->DropBtn_CC));
    realHook->DropObj(); // a stale press
    // The wait runs past the one-second delay, so a late mission step would show up here.
    runSeconds(1.05);
    EXPECT_EQ(missions->MissionNum, 0) << "no step is finished without a load";
    EXPECT_FALSE(fading());
}

TEST_F(CraneHook, APickInsideADropZoneShowsDropAtOnce) {
    load->transform().setPosition({-6, 0.2f, 0});
    carriageTo(-6);
    EXPECT_FALSE(shown(gm->DropBtn_CC));
    // The hook is already inside the zone and no new enter event will come, so the pick itself has
    // to show the button.
    gm->PickObject_CC();
    EXPECT_TRUE(shown(gm->DropBtn_CC));
}

TEST_F(CraneHook, AZoneSwitchedOffUnderTheHookNoLongerCounts) {
    load->transform().setPosition({-6, 0.2f, 0});
    carriageTo(-6);
    zone->setActive(false); // the next step hides its zone: no leave reaches the hook
    frames(2);
    gm->PickObject_CC();
    // Apart from the zone being switched off, the setup is that of the previous test, where Drop
    // does appear.
    EXPECT_FALSE(shown(gm->DropBtn_CC));
}

TEST_F(CraneHook, AtTimeScaleZeroTheDropWaitsUntilPlayResumes) {
    carriageTo(5);
    gm->PickObject_CC();
    realHook->DropObj();
    Time::setTimeScale(0);
    // These two seconds are twice the delay, yet they must not count towards it. After the scale
    // is restored the release still happens within 1.05 s.
    runSeconds(2);
    EXPECT_EQ(load->parent(), &realHook->object());
    Time::setTimeScale(1);
    runSeconds(1.05);
    EXPECT_EQ(load->parent(), rack);
}

TEST_F(CraneHook, ALoadWithoutAParentGoesBackToTheSceneRoot) {
    load->setParent(nullptr, true);
    carriageTo(5);
    realHook->PickObject();
    // There is no former parent to remember. The null parent checked at the end also shows that
    // the load has left the hook.
    EXPECT_FALSE(realHook->PickedFromWhere);
    realHook->DropObj();
    runSeconds(1.05);
    EXPECT_EQ(load->parent(), nullptr);
}

TEST_F(CraneHook, AfterTheFirstPickTheNextLoadToEnterReplacesTheCarriedOne) {
    carriageTo(5);
    realHook->PickObject();
    realHook->DropObj();
    runSeconds(1.05);
    SceneObject& second = world.createObject("Second");
    second.setTag("Pick");
    // Four units separate the loads, so the hook's one-unit box cannot touch both at once.
    second.transform().setPosition({9, 0.2f, 0});
    second.addComponent<BoxCollider>().size = {1, 0.6f, 1};
    // The first load is back on its rack at x = 5. Leaving it would clear the reference before a
    // first pick, but now it stays until another load enters.
    carriageTo(0);
    EXPECT_EQ(realHook->PickedObject.get(), load) << "the first load is no longer forgotten";
    carriageTo(9);
    EXPECT_EQ(realHook->PickedObject.get(), &second);
}

} // namespace
} // namespace bf::test

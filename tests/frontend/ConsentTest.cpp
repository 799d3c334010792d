/*
 * Checks how three consent components store the player's answer and start the ads. ConsentSet
 * holds the answer as 1 or 0, while ConsentPanel records that Experience has been answered and is
 * left unset by the other two. Where a component's start matters, it is built on an inactive
 * object, given its panels, then activated and run for one frame. Requests for ads go through a
 * MobAdsNetwork object in the same world to a simulated SDK, whose count of initialize calls the
 * tests compare.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/MobAdsNetwork.h"
#include "frontend/ConcentAndPolicy.h"
#include "frontend/Experience.h"
#include "frontend/NewBehaviourScript.h"
#include "platform/ads/AdPlatform.h"
#include "platform/ads/SimulatedAdSdk.h"
#include "platform/app/Application.h"
#include "platform/core/Preferences.h"
#include "platform/core/World.h"

namespace bf {
namespace {

class ConsentTest : public testing::Test {
  protected:
    void SetUp() override {
        world.createObject("MobAdsNetwork").addComponent<MobAdsNetwork>().PackageName = "x.y";
    }
    SceneObject& panel(const char* name) {
        SceneObject& o = world.createObject(name);
        o.setActive(false);
        return o;
    }
    template <class T> T& add(const char* name) {
        SceneObject& o = world.createObject(name);
        o.setActive(false);
        T& c = o.addComponent<T>();
        return c;
    }
    void start(Component& c) {
        c.object().setActive(true);
        world.frame();
    }
    int initializeCalls() const { return simulatedAdSdk()->initializeCount(); }
    Preferences& prefs() { return world.prefs(); }

    World world;
};

TEST(ConsentTableTest, ExperienceAsksOnceAndEitherAnswerStartsTheAdsAtOnce) {
    using Answer = void (Experience::*)();
    struct Case {
        Answer answer;
        int consent;
    };
    // Each answer gets a world of its own, so its preferences start empty and the first run has to
    // ask.
    for (Case c : {Case{&Experience::I_Agree, 1}, Case{&Experience::Not_Agree, 0}}) {
        World w;
        w.createObject("MobAdsNetwork").addComponent<MobAdsNetwork>().PackageName = "x.y";
        // The second run builds a new panel and component in the same world, so the stored
        // preferences are what tells it that the question was answered.
        for (int run = 0; run < 2; ++run) {
            SceneObject& p = w.createObject("Panel");
            p.setActive(false);
            SceneObject& o = w.createObject("Consent");
            o.setActive(false);
            auto& e = o.addComponent<Experience>();
            e.panel = &p;
            o.setActive(true);
            w.frame();
            if (run == 1) {
                EXPECT_FALSE(p.activeSelf()); // answered on the first run
                continue;
            }
            // The panel was created inactive, so finding it active shows that Experience opened
            // it.
            ASSERT_TRUE(p.activeSelf());
            (e.*c.answer)();
            EXPECT_FALSE(p.activeSelf());
            EXPECT_EQ(w.prefs().getInt("ConsentSet"), c.consent);
            EXPECT_EQ(w.prefs().getInt("ConsentPanel"), 1);
            EXPECT_EQ(simulatedAdSdk()->initializeCount(), 1);
        }
    }
}

TEST_F(ConsentTest, ExperienceLearnHowOpensTheConsentPageAndKeepsThePanel) {
    auto& e = add<Experience>("Consent");
    e.panel = &panel("Panel");
    e.Links.name = "Bikefactory";
    start(e);
    e.LearnHow();
    EXPECT_TRUE(e.panel->activeSelf());
    EXPECT_EQ(Application::openedUrls(),
              std::vector<std::string>{"https://bikefactory.example/privacy/ads"});
    // Opening the page is not an answer: the key stays unset, so a later start would ask again.
    EXPECT_FALSE(prefs().hasKey("ConsentPanel"));
}

TEST(ConsentTableTest, ConcentAndPolicyAsksWhileNoConsentIsStored) {
    struct Case {
        int stored; // -1: nothing stored
        bool asks;
        int startCalls;
    };
    for (Case c : {Case{-1, true, 0}, Case{0, false, 1}, Case{1, false, 1}}) {
        World w;
        w.createObject("MobAdsNetwork").addComponent<MobAdsNetwork>().PackageName = "x.y";
        // For -1 the key must be absent, not hold a number. A stored 0 is a refusal but still an
        // answer, so the component does not ask and starts the ads just as it does for 1.
        if (c.stored >= 0) w.prefs().setInt("ConsentSet", c.stored);
        SceneObject& p = w.createObject("Consent panel");
        SceneObject& o = w.createObject("Policy");
        o.setActive(false);
        o.addComponent<ConcentAndPolicy>().consentPanel = &p;
        o.setActive(true);
        w.frame();
        // This panel begins active, unlike those made by the fixture's panel(), so finding it
        // inactive shows that the component hid it.
        EXPECT_EQ(p.activeSelf(), c.asks) << c.stored;
        EXPECT_EQ(simulatedAdSdk()->initializeCount(), c.startCalls) << c.stored;
        EXPECT_FALSE(w.prefs().hasKey("ConsentPanel"));
    }
}

TEST_F(ConsentTest, ConcentAndPolicyAnswersAndItsPrivacyText) {
    auto& cp = add<ConcentAndPolicy>("Policy");
    cp.consentPanel = &panel("Consent panel");
    cp.privacyPanel = &panel("Privacy text");
    start(cp);
    cp.ShowPrivacy();
    EXPECT_TRUE(cp.privacyPanel->activeSelf());
    cp.PrivacyOkay();
    EXPECT_FALSE(cp.privacyPanel->activeSelf());
    cp.Decline();
    // The default of -1 tells a stored refusal from a missing key.
    EXPECT_EQ(prefs().getInt("ConsentSet", -1), 0);
    EXPECT_FALSE(cp.consentPanel->activeSelf());
    // A later answer replaces the stored one, here 0 by 1, although the SDK has already been
    // started by the first.
    cp.Accept();
    EXPECT_EQ(prefs().getInt("ConsentSet"), 1);
    // Both answers ask for the ads; the SDK is started once.
    EXPECT_EQ(initializeCalls(), 1);
    EXPECT_FALSE(prefs().hasKey("ConsentPanel"));
}

TEST_F(ConsentTest, NewBehaviourScriptRecordsConsentWithoutAsking) {
    auto& n = add<NewBehaviourScript>("Silent");
    // A refusal is stored beforehand, so the 1 read after the start shows that the script
    // overwrites an earlier answer.
    prefs().setInt("ConsentSet", 0);
    start(n);
    EXPECT_EQ(prefs().getInt("ConsentSet"), 1);
    EXPECT_FALSE(prefs().hasKey("ConsentPanel"));
    EXPECT_EQ(initializeCalls(), 1);
}

TEST(ConsentTableTest, WithoutAnAdapterTheAnswersAreStillStored) {
    // This world has no MobAdsNetwork, and the answer is given without running a frame. The choice
    // must be stored even though the request for ads finds nobody to carry it out, which leaves
    // the SDK's count at 0. The panel is still assigned, as answering hides it.
    World w;
    SceneObject& p = w.createObject("Panel");
    auto& e = w.createObject("Consent").addComponent<Experience>();
    e.panel = &p;
    e.I_Agree();
    EXPECT_EQ(w.prefs().getInt("ConsentSet"), 1);
    EXPECT_EQ(simulatedAdSdk()->initializeCount(), 0);
}

} // namespace
} // namespace bf

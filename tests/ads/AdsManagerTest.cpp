/*
 * Checks which banners and interstitials AdsManager asks for at each point of the game's flow, by
 * running a world against the simulated ad SDK and reading its records. The fixture adds the
 * network object first, then the manager, and runs frames until ads have loaded. The tests call
 * the manager, advance frames and compare what the SDK has shown.
 */
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "ads/MobAdsNetwork.h"
#include "platform/ads/AdPlatform.h"
#include "platform/ads/SimulatedAdSdk.h"
#include "platform/core/World.h"

namespace bf {
namespace {

class AdsManagerTest : public testing::Test {
  protected:
    // Package name and unit list are set before any frame runs, because the adapter reads its
    // setup when it starts on the first one.
    void SetUp() override {
        auto& net = world.createObject("MobAdsNetwork").addComponent<MobAdsNetwork>();
        net.PackageName = "x.y";
        net.InterstitialIds = {"i0"};
        ads = &world.createObject("AdsManager").addComponent<AdsManager>();
        frames(10); // the first frame starts the adapter; the ads load
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.frame();
    }
    int interstitialsShown() const {
        int n = 0;
        for (const auto& s : simulatedAdSdk()->shows())
            n += s.kind == AdKind::Interstitial;
        return n;
    }

    World world;
    AdsManager* ads = nullptr;
};

TEST_F(AdsManagerTest, EachPointOfTheFlowAsksForItsAds) {
    struct Case {
        adLocation where;
        bool banner;
        bool interstitial;
    };
    for (Case c :
         {Case{adLocation::MainMenu, true, true}, Case{adLocation::LevelSelection, true, true},
          Case{adLocation::Store, false, false}, Case{adLocation::Loading, true, true},
          Case{adLocation::Restart, true, true}, Case{adLocation::GamePlay, false, false},
          Case{adLocation::LevelComplete, true, true}, Case{adLocation::LevelFail, true, true},
          Case{adLocation::RewardedVideo, false, false}}) {
        ads->showAd(adLocation::Resume); // banner hidden, pause period cleared
        frames(40);                      // any shown interstitial has closed and reloaded
        // The SDK's list of shows keeps growing over the cases, so each case compares a
        // difference, not a total.
        const int before = interstitialsShown();
        ads->showAd(c.where);
        frames(1);
        EXPECT_EQ(simulatedAdSdk()->bannerShowing(), c.banner) << static_cast<int>(c.where);
        EXPECT_EQ(interstitialsShown() - before, c.interstitial ? 1 : 0)
            << static_cast<int>(c.where);
    }
}

// The 40 frames let the first ad close and another load, so the second Pause is held back by the
// pause period and not by a missing ad. Resume opens a new period, and the next Pause brings the
// total to 2.
TEST_F(AdsManagerTest, OnePauseAdPerPausePeriod) {
    const int before = interstitialsShown();
    ads->showAd(adLocation::Pause);
    frames(40);
    ads->showAd(adLocation::Pause); // paused again without resuming
    frames(40);
    EXPECT_EQ(interstitialsShown() - before, 1);
    ads->showAd(adLocation::Resume);
    ads->showAd(adLocation::Pause);
    frames(1);
    EXPECT_EQ(interstitialsShown() - before, 2);
}

// The request finds a loaded ad, so no failure is flagged, and 60 frames give it time to finish.
TEST_F(AdsManagerTest, ARewardOutsideALevelGrantsNothing) {
    ads->ShowRewardedAd();
    EXPECT_FALSE(ads->OnFailReward);
    frames(60);
    EXPECT_EQ(ads->YourRewardIsHere.get(), nullptr);
    ads->Claim(); // no level: nothing happens
}

} // namespace
} // namespace bf

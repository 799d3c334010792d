/*
 * Exercises the ad adapter from start to shutdown of a single ad: starting with or without a
 * network, passing on consent, loading, retrying, showing and reporting rewards. Simulated SDK
 * records serve as evidence, and frames have to be run between a call and its check because
 * starts, loads and closes complete later. Most tests use the fixture's world through build and
 * run; those with a table of cases make a new world for each case, so that preferences and SDK
 * counts start afresh.
 */
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ads/MobAdsNetwork.h"
#include "platform/ads/AdPlatform.h"
#include "platform/ads/SimulatedAdSdk.h"
#include "platform/app/Application.h"
#include "platform/core/Preferences.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"
#include "store/StoreManager.h"

namespace bf {
namespace {

class MobAdsNetworkTest : public testing::Test {
  protected:
    // The object is inactive while the component is added, so PackageName is already in place when
    // the component first becomes active.
    MobAdsNetwork& build(const std::string& package = "com.example.bikefactory") {
        SceneObject& o = world.createObject("MobAdsNetwork");
        o.setActive(false);
        auto& ads = o.addComponent<MobAdsNetwork>();
        ads.PackageName = package;
        o.setActive(true);
        return ads;
    }
    SimulatedAdSdk& sdk() { return *simulatedAdSdk(); }
    // Real seconds of frames, 60 a second.
    void run(double seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame, so a product just under a whole
        // number loses nothing: 2.9 s gives 174 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i)
            world.frame();
    }

    World world;
};

// The loaded scene brings a second component with no package name. The first must remain the
// registered instance and survive the load, while the copy's object has to be gone a frame later.
TEST_F(MobAdsNetworkTest, TheFirstOneSurvivesLoadsAndACopyNeverStarts) {
    const std::string dir = testing::TempDir() + "ads_content";
    std::filesystem::create_directories(dir);
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before the scene is loaded.
    std::ofstream(dir + "/Next.scene.json") << R"({ "format": 1, "name": "Next", "objects": [
        { "name": "Copy", "components": [ { "type": "MobAdsNetwork" } ] } ] })";
    world.scenes().setContentDir(dir);
    CaptureSink sink;
    world.log().addSink(&sink);
    MobAdsNetwork& first = build();
    world.frame();
    ASSERT_TRUE(world.scenes().loadNow("Next"));
    world.frame();
    EXPECT_EQ(MobAdsNetwork::instance.get(), &first);
    EXPECT_TRUE(first.object().keptAcrossLoads());
    EXPECT_EQ(world.findByPath("/Copy"), nullptr);
    // The copy would have reported its empty package name on a first frame.
    EXPECT_EQ(sink.texts(LogChannel::Game),
              std::vector<std::string>{"Package Name IS :com.example.bikefactory"});
    // The sink is a local and the world outlives it, so it has to be unregistered before the test
    // returns.
    world.log().removeSink(&sink);
}

TEST_F(MobAdsNetworkTest, AnEmptyPackageNameIsReportedAsAnError) {
    CaptureSink sink;
    world.log().addSink(&sink);
    build("");
    world.frame();
    // An assertion that stops the test, because the next lines index the first entry.
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].level, LogLevel::Error);
    EXPECT_EQ(sink.lines[0].text, "Enter a valid package name in inspector view!");
    world.log().removeSink(&sink);
}

// Only a stored 1 counts as consent: 2 gives false just as 0 does. With nothing stored no flag is
// sent at all, which is different from sending false.
TEST_F(MobAdsNetworkTest, StoredConsentGoesToTheMediatedNetworkOnlyWhenPresent) {
    struct Case {
        std::optional<int> stored;
        std::optional<bool> flag;
    };
    for (Case c :
         {Case{std::nullopt, std::nullopt}, Case{0, false}, Case{1, true}, Case{2, false}}) {
        World w;
        if (c.stored) w.prefs().setInt("ConsentSet", *c.stored);
        SceneObject& o = w.createObject("Ads");
        auto& ads = o.addComponent<MobAdsNetwork>();
        ads.InitializeAds();
        EXPECT_EQ(simulatedAdSdk()->mediationConsent(), c.flag);
        EXPECT_EQ(simulatedAdSdk()->initializeCount(), 1);
        EXPECT_TRUE(simulatedAdSdk()->pauseOnBackground());
        // The start completes some frames after the call, so the flag is still false here. Once it
        // is true, a further InitializeAds must leave the count at 1.
        EXPECT_FALSE(ads.initialized);
        for (int i = 0; i < 5; ++i)
            w.frame();
        EXPECT_TRUE(ads.initialized);
        EXPECT_EQ(ads.interstitialCounter, 0);
        ads.InitializeAds();
        EXPECT_EQ(simulatedAdSdk()->initializeCount(), 1);
    }
}

// Retries fall 5, 10 and 15 s after the first call. The network returns at 12 s, so at 14.9 s
// nothing has started yet, and at 15.1 s the third retry has.
TEST_F(MobAdsNetworkTest, OfflineItRetriesEveryFiveRealSecondsOneRetryAtATime) {
    Application::setNetworkReachable(false);
    MobAdsNetwork& ads = build();
    Time::setTimeScale(0); // the retry counts real time
    ads.InitializeAds();
    EXPECT_TRUE(ads.initializedCalled);
    run(1);
    ads.InitializeAds(); // a retry is pending: this one starts none of its own
    run(11);
    EXPECT_EQ(sdk().initializeCount(), 0);
    Application::setNetworkReachable(true); // back after 12 s
    run(2.9);
    EXPECT_EQ(sdk().initializeCount(), 0);
    run(0.2); // the third retry, 15 s after the first call
    EXPECT_EQ(sdk().initializeCount(), 1);
    EXPECT_FALSE(ads.initializedCalled);
    run(0.5);
    EXPECT_TRUE(ads.initialized);
}

// Loads of one kind, in order.
std::vector<SimulatedAdSdk::LoadRecord> loadsOf(AdKind kind) {
    std::vector<SimulatedAdSdk::LoadRecord> out;
    for (const auto& l : simulatedAdSdk()->loads())
        if (l.kind == kind) out.push_back(l);
    return out;
}

// The second call arrives while initialized is still false, so that flag alone could not hold it
// back. A duplicate would show up as a second start or as two loads of one kind.
TEST_F(MobAdsNetworkTest, StartedOnceItLoadsOneAdOfEachKindEvenWhenAskedTwice) {
    MobAdsNetwork& ads = build();
    ads.InterstitialIds = {"i0"};
    ads.InitializeAds();
    ads.InitializeAds(); // the second start of a run, before the first has completed
    run(0.2);
    EXPECT_EQ(sdk().initializeCount(), 1);
    EXPECT_TRUE(ads.initialized);
    EXPECT_EQ(loadsOf(AdKind::Banner).size(), 1u);
    EXPECT_EQ(loadsOf(AdKind::Interstitial).size(), 1u);
    EXPECT_EQ(loadsOf(AdKind::Rewarded).size(), 1u);
}

// No stored value is treated like a refusal: both add the extra "npa" with "1", and a stored 1
// leaves it out.
TEST_F(MobAdsNetworkTest, EveryRequestCarriesTheStoredConsent) {
    struct Case {
        std::optional<int> stored;
        bool npa;
    };
    for (Case c : {Case{std::nullopt, true}, Case{0, true}, Case{1, false}}) {
        World w;
        if (c.stored) w.prefs().setInt("ConsentSet", *c.stored);
        auto& ads = w.createObject("Ads").addComponent<MobAdsNetwork>();
        ads.InterstitialIds = {"i0"};
        ads.InitializeAds();
        for (int i = 0; i < 5; ++i)
            w.frame();
        // One load for each of the three kinds; fixing the number first keeps the loop below from
        // passing on an empty list.
        ASSERT_EQ(simulatedAdSdk()->loads().size(), 3u);
        for (const auto& l : simulatedAdSdk()->loads()) {
            EXPECT_EQ(l.request.keywords, std::vector<std::string>{"game"});
            const std::string* npa = l.request.extra("npa");
            EXPECT_EQ(npa != nullptr, c.npa);
            if (npa) {
                EXPECT_EQ(*npa, "1");
            }
        }
    }
}

// Four shows produce five loads, the one at the start and one after each close. The unit index
// wraps after the third entry, so the fourth load is i0 again.
TEST_F(MobAdsNetworkTest, InterstitialUnitsGoInTurnAfterEveryClose) {
    MobAdsNetwork& ads = build();
    ads.InterstitialIds = {"i0", "i1", "i2"};
    ads.InitializeAds();
    run(0.2);
    for (int i = 0; i < 4; ++i) {
        ads.ShowInterstitial();
        // Half a second lets the ad close and its successor load, so the next show has something
        // to present.
        run(0.5);
    }
    std::vector<std::string> units;
    for (const auto& l : loadsOf(AdKind::Interstitial))
        units.push_back(l.unitId);
    EXPECT_EQ(units, (std::vector<std::string>{"i0", "i1", "i2", "i0", "i1"}));
    EXPECT_EQ(sdk().shows().size(), 4u);
}

// The delay doubles with each failed attempt and is capped at 8 s; attempt 1000 checks that a long
// run of failures cannot push it past the cap.
TEST_F(MobAdsNetworkTest, FailedLoadsBackOffAndRecoverSoonAfterFillReturns) {
    EXPECT_EQ(MobAdsNetwork::retryDelay(1), 1);
    EXPECT_EQ(MobAdsNetwork::retryDelay(2), 2);
    EXPECT_EQ(MobAdsNetwork::retryDelay(4), 8);
    EXPECT_EQ(MobAdsNetwork::retryDelay(1000), 8);
    sdk().setFill(false);
    MobAdsNetwork& ads = build();
    ads.InterstitialIds = {"i0"};
    ads.InitializeAds();
    // After the first load, retries at 1, 3, 7 and 15 s are followed by about 585 / 8 = 73 more,
    // so some 78 loads land between the bounds of 60 and 90.
    run(600); // ten minutes without fill
    // 1 + 2 + 4 + 8 s, then every 8 s: some eighty reloads of each kind, not one a frame.
    EXPECT_LT(loadsOf(AdKind::Interstitial).size(), 90u);
    EXPECT_GT(loadsOf(AdKind::Interstitial).size(), 60u);
    EXPECT_LT(loadsOf(AdKind::Rewarded).size(), 90u);
    // The adapter requests the banner once and does not repeat that request itself, unlike the
    // other two kinds.
    EXPECT_EQ(loadsOf(AdKind::Banner).size(), 1u);
    sdk().setFill(true);
    // Ten seconds is longer than the 8 s cap, so at least one retry of each kind falls after fill
    // has returned.
    run(10);
    EXPECT_TRUE(MobAdsNetwork::interstitial->isLoaded());
    EXPECT_TRUE(MobAdsNetwork::rewardedAd->isLoaded());
    EXPECT_EQ(ads.interstitialCounter, 0);
}

// With no ad loaded the failure callback runs, and watching to the end runs the success callback.
// Closing early runs neither, so a caller cannot count on being called back.
TEST_F(MobAdsNetworkTest, RewardedCallbacksRunOnlyForWhatTheUserDid) {
    struct Case {
        bool loaded;
        bool watches;
        int successes;
        int failures;
    };
    for (Case c : {Case{false, true, 0, 1}, Case{true, true, 1, 0}, Case{true, false, 0, 0}}) {
        World w;
        auto& ads = w.createObject("Ads").addComponent<MobAdsNetwork>();
        ads.InterstitialIds = {"i0"};
        w.createObject("Store").addComponent<StoreManager>(); // the store shows it at once
        // Fill has to be set before InitializeAds, since the first loads follow from that start.
        simulatedAdSdk()->setFill(c.loaded);
        simulatedAdSdk()->setUserWatchesToEnd(c.watches);
        ads.InitializeAds();
        for (int i = 0; i < 5; ++i)
            w.frame();
        int successes = 0, failures = 0;
        ads.ShowRewardedAd([&] { ++successes; }, [&] { ++failures; });
        // The callbacks hold references to the two counters above, and these frames give them time
        // to run while the counters are still in scope.
        for (int i = 0; i < 60; ++i)
            w.frame();
        EXPECT_EQ(successes, c.successes);
        EXPECT_EQ(failures, c.failures);
        if (c.loaded) {
            EXPECT_EQ(loadsOf(AdKind::Rewarded).size(), 2u); // a new one after the close
            EXPECT_TRUE(MobAdsNetwork::rewardedAd->isLoaded());
        }
    }
}

// Before the start both show calls must leave the SDK's record empty, so the banner is requested
// again afterwards. The rating page is addressed by PackageName, here the default passed by build.
TEST_F(MobAdsNetworkTest, ShowAndHideWaitForTheStartAndRatingOpensTheStorePage) {
    MobAdsNetwork& ads = build();
    ads.InterstitialIds = {"i0"};
    ads.showBanner();
    ads.ShowInterstitial();
    EXPECT_TRUE(sdk().shows().empty());
    ads.InitializeAds();
    run(0.2);
    ads.showBanner();
    run(0.1);
    EXPECT_TRUE(sdk().bannerShowing());
    ads.HideBanner();
    EXPECT_FALSE(sdk().bannerShowing());
    ads.RateUs();
    ASSERT_FALSE(Application::openedUrls().empty());
    EXPECT_EQ(Application::openedUrls().back(), "market://details?id=com.example.bikefactory");
}

} // namespace
} // namespace bf

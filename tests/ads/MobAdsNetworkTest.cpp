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

namespace bf {
namespace {

class MobAdsNetworkTest : public testing::Test {
  protected:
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
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i)
            world.frame();
    }

    World world;
};

TEST_F(MobAdsNetworkTest, TheFirstOneSurvivesLoadsAndACopyNeverStarts) {
    const std::string dir = testing::TempDir() + "ads_content";
    std::filesystem::create_directories(dir);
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
    world.log().removeSink(&sink);
}

TEST_F(MobAdsNetworkTest, AnEmptyPackageNameIsReportedAsAnError) {
    CaptureSink sink;
    world.log().addSink(&sink);
    build("");
    world.frame();
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].level, LogLevel::Error);
    EXPECT_EQ(sink.lines[0].text, "Enter a valid package name in inspector view!");
    world.log().removeSink(&sink);
}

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
        EXPECT_FALSE(ads.initialized);
        for (int i = 0; i < 5; ++i)
            w.frame();
        EXPECT_TRUE(ads.initialized);
        EXPECT_EQ(ads.interstitialCounter, 0);
        ads.InitializeAds();
        EXPECT_EQ(simulatedAdSdk()->initializeCount(), 1);
    }
}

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

} // namespace
} // namespace bf

/*
 * Pins down the timing contract of the simulated ad SDK. Calls such as load(), show() and
 * initialize() only queue their events, and a later world.frame() raises them at its start, before
 * components run, in the order they arose. Most checks therefore follow one pattern: attach
 * handlers that write "name@frame" to a shared journal, make the calls, step frames and compare
 * the journal. Frames last 1/60 s, which turns second-based delays into exact frame numbers. An
 * SDK lives and dies with its World, so tests that build another World fetch the SDK again.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ads/AdPlatform.h"
#include "platform/ads/SimulatedAdSdk.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace bf::test {
namespace {

class AdSdkTest : public testing::Test {
  protected:
    // Fetched here because the World member, which brings the SDK, is complete by the time SetUp()
    // runs.
    void SetUp() override { sim = simulatedAdSdk(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.frame();
    }
    /// Appends "name@frame" to the journal when the event is raised.
    std::function<void()> note(const std::string& name) {
        // The frame number is read when the handler runs, not when it is made, so the entry shows
        // the delivery frame.
        return [this, name] { journal.push_back(name + "@" + std::to_string(Time::frameCount())); };
    }
    // Like note(), with the error text added, as in "video@2:Another ad is showing".
    std::function<void(const AdError&)> noteError(const std::string& name) {
        return [this, name](const AdError& e) {
            journal.push_back(name + "@" + std::to_string(Time::frameCount()) + ":" + e.message);
        };
    }
    static AdRequest request() { return AdRequestBuilder().addKeyword("game").build(); }

    World world;
    SimulatedAdSdk* sim = nullptr;
    std::vector<std::string> journal;
};

TEST_F(AdSdkTest, TheSimulatedSdkIsTheDefault) {
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(&adSdk(), sim);
}

TEST_F(AdSdkTest, InitialisationCompletesAtTheNextFrameNeverInTheCall) {
    int done = 0;
    adSdk().initialize([&](const AdInitStatus& s) {
        ++done;
        EXPECT_TRUE(s.networks.at("main"));
    });
    adSdk().initialize([&](const AdInitStatus&) { ++done; });
    EXPECT_EQ(done, 0);
    // Calls are counted at once, although their completions are still waiting.
    EXPECT_EQ(sim->initializeCount(), 2);
    frames(1);
    EXPECT_EQ(done, 2); // each call gets its own completion
}

// Each load keeps a snapshot of its request and of the consent in force at the call. The banner
// loads before any consent is set and records none; the interstitial loads after false and then
// true, and records true.
TEST_F(AdSdkTest, ConsentAndPauseOptionAreRecordedAndLoadsCarryTheirRequest) {
    EXPECT_FALSE(sim->mediationConsent().has_value());
    auto banner = adSdk().createBanner("banner-unit", AdSize::smartBanner(), AdPosition::Top);
    banner->load(AdRequestBuilder().addKeyword("game").addExtra("npa", "1").build());
    adSdk().setMediationConsent(false);
    adSdk().setMediationConsent(true);
    adSdk().setPauseOnBackground(true);
    auto inter = adSdk().createInterstitial("inter-unit");
    inter->load(request());

    EXPECT_EQ(sim->mediationConsent(), std::optional<bool>(true));
    EXPECT_EQ(sim->consentHistory(), (std::vector<bool>{false, true}));
    EXPECT_TRUE(sim->pauseOnBackground());
    // No frame has run, so loads are logged by the call itself and not on delivery.
    ASSERT_EQ(sim->loads().size(), 2u);
    const auto& first = sim->loads()[0];
    EXPECT_EQ(first.kind, AdKind::Banner);
    EXPECT_EQ(first.unitId, "banner-unit");
    EXPECT_EQ(first.request.keywords, std::vector<std::string>{"game"});
    ASSERT_NE(first.request.extra("npa"), nullptr);
    EXPECT_EQ(*first.request.extra("npa"), "1");
    EXPECT_FALSE(first.consent.has_value());
    const auto& second = sim->loads()[1];
    EXPECT_EQ(second.kind, AdKind::Interstitial);
    EXPECT_EQ(second.request.extra("npa"), nullptr);
    EXPECT_EQ(second.consent, std::optional<bool>(true));
}

// The outcome is fixed when load() is called. Reachability is checked ahead of fill: with both off
// the error is "Network error", not "No fill".
TEST_F(AdSdkTest, LoadOutcomeFollowsFillAndReachabilityAtTheTimeOfTheCall) {
    struct Case {
        bool fill;
        bool network;
        const char* expect;
    } cases[] = {{true, true, "loaded"},
                 {false, true, "failed:No fill"},
                 {true, false, "failed:Network error"},
                 {false, false, "failed:Network error"}};
    for (const Case& c : cases) {
        sim->setFill(c.fill);
        sim->setNetworkReachable(c.network);
        auto ad = adSdk().createInterstitial("unit");
        std::string got;
        ad->loaded.attach([&] { got = "loaded"; });
        ad->failedToLoad.attach([&](const AdError& e) { got = "failed:" + e.message; });
        ad->load(request());
        sim->setFill(!c.fill); // later changes do not touch a load already made
        sim->setNetworkReachable(!c.network);
        // The result is already decided, but the ad does not count as loaded until the event is
        // delivered.
        EXPECT_FALSE(ad->isLoaded());
        frames(1);
        EXPECT_EQ(got, c.expect);
        EXPECT_EQ(ad->isLoaded(), std::string(c.expect) == "loaded");
    }
}

TEST_F(AdSdkTest, LatencyInFramesAndSeconds) {
    auto ad = adSdk().createRewardedAd("unit");
    ad->loaded.attach(note("loaded"));
    sim->setLatencyFrames(3);
    ad->load(request()); // at frame 0: due at frame 3
    frames(2);
    EXPECT_TRUE(journal.empty());
    frames(1);
    EXPECT_EQ(journal, std::vector<std::string>{"loaded@3"});

    sim->setLatencyFrames(1);
    sim->setLatencySeconds(0.5);
    // Both delays are set now. The frame delay alone would end at frame 4, so the half second
    // decides: 3/60 + 30/60 = 33/60 s.
    ad->load(request()); // at frame 3 (0.05 s): due at 0.55 s, frame 33
    frames(29);
    EXPECT_EQ(journal.size(), 1u);
    frames(1);
    EXPECT_EQ(journal.back(), "loaded@33");
}

// Creation, attachment and load each happen in a different order, and the journal follows the load
// calls. Initialisation shares the same queue, so it comes last.
TEST_F(AdSdkTest, EventsArriveInTheOrderTheyArose) {
    sim->setFill(false);
    auto banner = adSdk().createBanner("b", AdSize::smartBanner(), AdPosition::Top);
    auto inter = adSdk().createInterstitial("i");
    auto rewarded = adSdk().createRewardedAd("r");
    rewarded->failedToLoad.attach(noteError("rewarded"));
    banner->failedToLoad.attach(noteError("banner"));
    inter->failedToLoad.attach(noteError("inter"));
    inter->load(request());
    rewarded->load(request());
    banner->load(request());
    adSdk().initialize([&](const AdInitStatus&) { journal.push_back("init"); });
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"inter@1:No fill", "rewarded@1:No fill",
                                                 "banner@1:No fill", "init"}));
}

TEST_F(AdSdkTest, EventsAreDeliveredBeforeComponentsRunInTheirFrame) {
    struct Watcher : Component {
        bool sawLoaded = false;
        bool loaded = false;
        // Copies the flag during the component phase. With a single frame run, it can be true only
        // if the event came first.
        void onFrame() override { sawLoaded = loaded; }
    };
    auto& w = world.createObject("w").addComponent<Watcher>();
    auto ad = adSdk().createInterstitial("i");
    ad->loaded.attach([&] { w.loaded = true; });
    ad->load(request());
    frames(1);
    EXPECT_TRUE(w.sawLoaded);
}

// Events queued from inside a handler must wait for a later frame; otherwise a handler that
// reloads on failure would never let the frame end.
TEST_F(AdSdkTest, AHandlerThatAsksAgainGetsItsAnswerInALaterFrameOnly) {
    sim->setFill(false);
    auto ad = adSdk().createInterstitial("i");
    int failures = 0;
    ad->failedToLoad.attach([&](const AdError&) {
        ++failures;
        ad->load(request()); // reload at once, as an adapter does after a failure
    });
    ad->load(request());
    EXPECT_EQ(failures, 0);
    for (int f = 1; f <= 5; ++f) {
        frames(1);
        EXPECT_EQ(failures, f); // one failure per delivery, no loop inside one frame
    }
    // A completion handler that initialises again waits too.
    int completions = 0;
    // Spelled out as std::function because the lambda passes itself on by name, which a variable
    // declared auto cannot do in its own initialiser.
    std::function<void(const AdInitStatus&)> again = [&](const AdInitStatus&) {
        ++completions;
        adSdk().initialize(again);
    };
    adSdk().initialize(again);
    frames(1);
    EXPECT_EQ(completions, 1);
    frames(1);
    EXPECT_EQ(completions, 2);
}

// Shown at frame 1, the ad opens at frame 2 and closes 3 frames later, at frame 5. The show()
// before loading and the second one after it leave no event and no record, so one show is logged.
TEST_F(AdSdkTest, ShownInterstitialOpensThenClosesAndCannotBeShownTwice) {
    auto ad = adSdk().createInterstitial("i");
    ad->opening.attach(note("opening"));
    ad->closed.attach(note("closed"));
    ad->show(); // not loaded: nothing
    ad->load(request());
    frames(1);
    ASSERT_TRUE(ad->isLoaded());
    sim->setShowFrames(3);
    ad->show(); // frame 1
    // The ad is used up by show() at once, before opening is raised, which is why the next show()
    // does nothing.
    EXPECT_FALSE(ad->isLoaded());
    ad->show();
    frames(4);
    EXPECT_EQ(journal, (std::vector<std::string>{"opening@2", "closed@5"}));
    ASSERT_EQ(sim->shows().size(), 1u);
    EXPECT_EQ(sim->shows()[0].kind, AdKind::Interstitial);
    EXPECT_EQ(sim->shows()[0].frame, 1);
}

TEST_F(AdSdkTest, RewardedVideoWatchedToTheEndEarnsBeforeItCloses) {
    for (bool watches : {true, false}) {
        journal.clear();
        sim->setUserWatchesToEnd(watches);
        auto ad = adSdk().createRewardedAd("r");
        ad->opening.attach(note("opening"));
        ad->earnedReward.attach([&](const AdReward& r) {
            journal.push_back("reward@" + std::to_string(Time::frameCount()));
            EXPECT_GT(r.amount, 0);
        });
        ad->closed.attach(note("closed"));
        ad->load(request());
        frames(1);
        ad->show();
        // Both rounds share one World, so expected frames are counted from here. The first round
        // shows at frame 1; four frames later the second loads, shows at frame 5 and expects
        // opening@6 and closed@7.
        const auto f = Time::frameCount();
        frames(3);
        std::vector<std::string> expect = {"opening@" + std::to_string(f + 1)};
        // Reward and close fall in the same frame, with the reward first, so a handler for closed
        // can already know whether it was earned.
        if (watches) expect.push_back("reward@" + std::to_string(f + 2));
        expect.push_back("closed@" + std::to_string(f + 2));
        EXPECT_EQ(journal, expect);
    }
}

TEST_F(AdSdkTest, PlayerClosesTheAdOnScreenAndARewardedVideoPaysOnlyAfterItsLength) {
    // 60 frames of 1/60 s are one real second; the video runs 1 s.
    struct Case {
        int framesUp;
        std::vector<std::string> events; // after the close, delivered at the next frame
    };
    const std::vector<Case> cases = {
        {30, {"closed"}},           // closed early: no reward
        {60, {"earned", "closed"}}, // at its length: the reward, then the close
        {90, {"earned", "closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framesUp);
        World fresh;
        // Asked for after the new World is built: fresh.frame() drives this SDK, not the fixture's
        // sim.
        SimulatedAdSdk& sdk = *simulatedAdSdk();
        sdk.setPlayerCloses(true);
        sdk.setRewardSeconds(1);
        std::vector<std::string> events;
        auto ad = adSdk().createRewardedAd("r");
        ad->earnedReward.attach([&](const AdReward&) { events.push_back("earned"); });
        ad->closed.attach([&] { events.push_back("closed"); });
        ad->load(request());
        fresh.frame();
        ad->show();
        // The ad counts as on screen from the call itself, before any event is delivered.
        ASSERT_TRUE(sdk.adOnScreen().has_value());
        EXPECT_EQ(sdk.adOnScreen()->kind, AdKind::Rewarded);
        for (int i = 0; i < c.framesUp; ++i)
            fresh.frame();
        EXPECT_TRUE(events.empty()); // nothing closes it but the player
        // At exactly 60 frames nothing is left to watch, so the full length counts as watched and
        // the reward is paid.
        EXPECT_EQ(sdk.rewardSecondsLeft() > 0, c.framesUp < 60);
        EXPECT_TRUE(sdk.closeAdOnScreen());
        EXPECT_FALSE(sdk.adOnScreen().has_value());
        EXPECT_TRUE(events.empty()); // never inside the call
        fresh.frame();
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(sdk.closeAdOnScreen());
    }
}

// While one ad is up, a second interstitial is refused silently and stays loaded, whereas a
// rewarded video reports failedToShow at the next frame. Refused shows are not added to shows().
TEST_F(AdSdkTest, OneFullScreenAdAtATimeWhenThePlayerClosesThem) {
    sim->setPlayerCloses(true);
    auto first = adSdk().createInterstitial("a");
    auto second = adSdk().createInterstitial("b");
    auto video = adSdk().createRewardedAd("r");
    first->closed.attach(note("first closed"));
    video->failedToShow.attach(noteError("video"));
    for (auto* ad : {first.get(), second.get()})
        ad->load(request());
    video->load(request());
    frames(1);
    first->show();
    second->show(); // another is up: it stays loaded for later
    video->show();
    EXPECT_TRUE(second->isLoaded());
    EXPECT_EQ(sim->adOnScreen()->unitId, "a");
    EXPECT_EQ(sim->shows().size(), 1u);
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"video@2:Another ad is showing"}));
    sim->closeAdOnScreen();
    frames(1);
    // No new load is needed, since the refused show() did not use the ad up.
    second->show();
    EXPECT_EQ(sim->adOnScreen()->unitId, "b");
    EXPECT_EQ(journal.back(), "first closed@3");
}

// The first show() comes at frame 0 with nothing loaded and fails at frame 1. The load made then
// is ready at frame 2, where the ad is shown twice: the first call opens it at frame 3, the second
// fails in that same frame with a different message.
TEST_F(AdSdkTest, RewardedVideoThatIsNotReadyFailsToShowLater) {
    auto ad = adSdk().createRewardedAd("r");
    ad->failedToShow.attach(noteError("failedToShow"));
    ad->opening.attach(note("opening"));
    ad->show();
    EXPECT_TRUE(journal.empty());
    frames(1);
    ad->load(request());
    frames(1);
    ad->show();
    ad->show(); // already shown
    frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"failedToShow@1:The ad is not ready", "opening@3",
                                                 "failedToShow@3:The ad has already been shown"}));
}

TEST_F(AdSdkTest, DetachedHandlersAreNotCalled) {
    auto ad = adSdk().createRewardedAd("r");
    const AdHandlerId a = ad->loaded.attach(note("a"));
    // Captured by reference and filled in below, after the handler that uses it is attached but
    // before any delivery.
    AdHandlerId b;
    ad->loaded.attach([&] {
        journal.push_back("first");
        ad->loaded.detach(b); // detaching a later handler mid-delivery
    });
    b = ad->loaded.attach(note("b"));
    ad->loaded.detach(a);
    ad->loaded.detach(a); // twice is harmless
    // A default-made id matches no handler, so detaching it changes nothing.
    ad->loaded.detach(AdHandlerId{});
    ad->load(request());
    frames(1);
    EXPECT_EQ(journal, std::vector<std::string>{"first"});
    // Both a and b are gone from the list; the handler that did the detaching remains.
    EXPECT_EQ(ad->loaded.handlerCount(), 1u);

    journal.clear();
    // Removing handlers leaves the ad itself loaded. It is shown at frame 1, opens unheard at
    // frame 2 and closes at frame 3.
    ad->detachAllHandlers();
    ad->closed.attach(note("closed"));
    ad->show();
    frames(3);
    EXPECT_EQ(journal, std::vector<std::string>{"closed@3"});
}

// A handler attached with an owner is tied to that component's life. The owner is destroyed while
// the event is still queued, so the check has to happen at delivery; the dead handler is also
// dropped from the count.
TEST_F(AdSdkTest, HandlersOfADestroyedComponentAreSkipped) {
    struct Owner : Component {};
    SceneObject& obj = world.createObject("owner");
    auto& owner = obj.addComponent<Owner>();
    auto ad = adSdk().createInterstitial("i");
    ad->loaded.attach(owner, note("owned"));
    ad->loaded.attach(note("free"));
    ad->load(request());
    world.destroyNow(obj);
    frames(1);
    EXPECT_EQ(journal, std::vector<std::string>{"free@1"});
    EXPECT_EQ(ad->loaded.handlerCount(), 1u);
}

// Both loads are still pending when the ads are destroyed, so destroy() has to silence queued
// events as well as later ones.
TEST_F(AdSdkTest, DestroyedAdsRaiseNothingMore) {
    auto banner = adSdk().createBanner("b", AdSize::smartBanner(), AdPosition::Top);
    auto inter = adSdk().createInterstitial("i");
    banner->loaded.attach(note("banner"));
    inter->loaded.attach(note("inter"));
    banner->load(request());
    inter->load(request());
    banner->destroy();
    inter->destroy();
    frames(2);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(inter->isLoaded());
}

// The early show() draws nothing, yet once the load is delivered the banner appears without a
// second call. hide() keeps it loaded, so show() brings it straight back.
TEST_F(AdSdkTest, BannerShowsOnceLoadedUntilHiddenOrDestroyed) {
    auto banner = adSdk().createBanner("b", AdSize::smartBanner(), AdPosition::Top);
    banner->show();
    EXPECT_FALSE(sim->bannerShowing()); // not loaded yet
    banner->load(request());
    frames(1);
    EXPECT_TRUE(sim->bannerShowing());
    banner->hide();
    EXPECT_FALSE(sim->bannerShowing());
    banner->show();
    EXPECT_TRUE(sim->bannerShowing());
    banner->destroy();
    EXPECT_FALSE(sim->bannerShowing());
}

// A tap needs a banner on screen and is refused before the load. Tapped at frame 1, it opens and
// leaves at frame 2 and returns at frame 3.
TEST_F(AdSdkTest, TappingTheBannerOpensLeavesAndComesBack) {
    auto banner = adSdk().createBanner("b", AdSize::smartBanner(), AdPosition::Top);
    banner->opening.attach(note("opening"));
    banner->leftApplication.attach(note("left"));
    banner->closed.attach(note("closed"));
    EXPECT_FALSE(sim->tapBanner());
    banner->load(request());
    banner->show();
    frames(1);
    EXPECT_TRUE(sim->tapBanner());
    frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"opening@2", "left@2", "closed@3"}));
}

// The caller's shared_ptr keeps the ad alive after its World and SDK are gone, with one load still
// pending. Later calls have to notice this and do nothing.
TEST_F(AdSdkTest, AdsOutliveTheirWorldHarmlessly) {
    std::shared_ptr<InterstitialAd> kept;
    {
        World other;
        kept = adSdk().createInterstitial("i");
        kept->load(request());
    }
    kept->load(request()); // its SDK is gone: nothing happens
    kept->show();
    EXPECT_FALSE(kept->isLoaded());
}

} // namespace
} // namespace bf::test

/*
 * Runs the life of the banner, interstitial and rewarded ad for one component that survives scene
 * loads. InitializeAds starts the SDK or schedules another try, and the SDK's completion leads to
 * onInitialized, which makes the first three ads and then sets the flag that the banner and
 * interstitial methods check. From there the interstitial and the rewarded ad renew themselves
 * through their own event handlers: a closed ad is replaced at once, a failed load goes through
 * reloadLater. The current ads are static, while the flags, failure counts and callbacks belong to
 * the component.
 */
#include "ads/MobAdsNetwork.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "progress/SavedProgress.h"
#include "session/gameManager.h"
#include "store/StoreManager.h"

namespace bf {

namespace {
constexpr double kRetrySeconds = 5;
constexpr double kFirstBackOff = 1;
constexpr double kLongestBackOff = 8;
const char* const kStorePrefix = "market://details?id=";
} // namespace

Ref<MobAdsNetwork> MobAdsNetwork::instance;
std::shared_ptr<BannerView> MobAdsNetwork::bannerView;
std::shared_ptr<InterstitialAd> MobAdsNetwork::interstitial;
std::shared_ptr<RewardedAd> MobAdsNetwork::rewardedAd;

// The two callbacks and the two reload-pending flags are not registered; they only mean something
// while this component is running.
void MobAdsNetwork::describe(Describe<MobAdsNetwork>& d) {
    d.field("BannerID", &MobAdsNetwork::BannerID)
        .field("RewardedVideoId", &MobAdsNetwork::RewardedVideoId)
        .field("PackageName", &MobAdsNetwork::PackageName)
        .field("InterstitialIds", &MobAdsNetwork::InterstitialIds)
        .field("interstitialCounter", &MobAdsNetwork::interstitialCounter)
        .field("initialized", &MobAdsNetwork::initialized)
        .field("initializedCalled", &MobAdsNetwork::initializedCalled)
        .field("Links", &MobAdsNetwork::Links)
        .field("initializing", &MobAdsNetwork::initializing)
        .field("interstitialFailures", &MobAdsNetwork::interstitialFailures)
        .field("rewardedFailures", &MobAdsNetwork::rewardedFailures);
    d.op("InitializeAds", &MobAdsNetwork::InitializeAds)
        .op("showBanner", &MobAdsNetwork::showBanner)
        .op("HideBanner", &MobAdsNetwork::HideBanner)
        .op("ShowInterstitial", &MobAdsNetwork::ShowInterstitial)
        .op("ShowRewardedVideo", &MobAdsNetwork::ShowRewardedVideo)
        .op("RateUs", &MobAdsNetwork::RateUs);
}

void MobAdsNetwork::onCreate() {
    if (instance) {
        // At once, so that a copy never reaches its first frame.
        world().destroyNow(object());
        return;
    }
    object().keepAcrossLoads();
    instance = this;
    // The ad objects belong to the run that made them, not to an earlier world's.
    bannerView.reset();
    interstitial.reset();
    rewardedAd.reset();
}

// Does not start the SDK. It only reports the package name, which RateUs needs to form the store
// address when Links is unset.
void MobAdsNetwork::onFirstFrame() {
    if (instance && instance->initialized) return;
    if (PackageName.empty()) {
        logError("Enter a valid package name in inspector view!");
    } else {
        logInfo("Package Name IS :" + PackageName);
    }
}

void MobAdsNetwork::InitializeAds() {
    // A second start while the first is under way would load every ad twice.
    if (initialized || initializing) return;
    if (Application::reachability() == Reachability::NotReachable) {
        // The retry calls this method again, so the check repeats every kRetrySeconds until the
        // network is reachable.
        startRoutine(InitializeWithTimeDelay());
        return;
    }
    SavedProgress progress;
    AdSdk& sdk = adSdk();
    // With no stored choice the mediated network is told nothing; 1 passes true and any other
    // stored value false.
    if (progress.hasConsentSet()) sdk.setMediationConsent(progress.consentSet() == 1);
    initializing = true;
    Ref<MobAdsNetwork> self(this);
    // The completion arrives in a later frame; the adapter may be gone by then.
    sdk.initialize([self](const AdInitStatus&) {
        if (self) self->onInitialized();
    });
    sdk.setPauseOnBackground(true);
}

// The first interstitial uses unit 0, and the counter is set to match, so the next load takes unit
// 1. The initialized flag goes up after the loads, which means showBanner, HideBanner and
// ShowInterstitial do nothing before the ads exist.
void MobAdsNetwork::onInitialized() {
    if (initialized) return;
    LoadInterstitial(0);
    loadBanner();
    CreateAndLoadRewardedAd();
    interstitialCounter = 0;
    initialized = true;
    initializing = false;
}

Routine MobAdsNetwork::InitializeWithTimeDelay() {
    // A retry is already waiting, so this one ends without calling InitializeAds; otherwise
    // repeated calls while offline would pile up timers.
    if (initializedCalled) {
        co_await waitRealSeconds(0);
        co_return;
    }
    initializedCalled = true;
    co_await waitRealSeconds(kRetrySeconds);
    // Must be cleared before the call below: if the network is still unreachable, InitializeAds
    // starts this routine again, and a raised flag would end the chain of retries.
    initializedCalled = false;
    InitializeAds();
}

AdRequest MobAdsNetwork::CreateAdRequest() const {
    AdRequestBuilder builder;
    builder.addKeyword("game");
    // Anything but a stored 1 marks the request non-personalised, so a refusal and a missing
    // choice are treated alike.
    if (SavedProgress().consentSet() != 1) builder.addExtra("npa", "1");
    return builder.build();
}

// Doubles once for each failure after the first: 1 gives 1 second, 2 gives 2, 3 gives 4, and 4 or
// more give 8. The loop stops at the cap, so a long run of failures costs no extra steps and
// cannot overflow the delay.
double MobAdsNetwork::retryDelay(int failures) {
    double delay = kFirstBackOff;
    for (int i = 1; i < failures && delay < kLongestBackOff; ++i)
        delay *= 2;
    return std::min(delay, kLongestBackOff);
}

// ---- banner ----

void MobAdsNetwork::loadBanner() {
    // The old view is destroyed explicitly before its replacement is made, so two banners are not
    // kept side by side.
    if (bannerView) bannerView->destroy();
    bannerView = adSdk().createBanner(BannerID, AdSize::smartBanner(), AdPosition::Top);
    BannerView& b = *bannerView;
    b.loaded.attach(*this, [](auto&&...) { logInfo("HandleAdLoaded event received"); });
    b.failedToLoad.attach(*this, [](const AdError& e) {
        logInfo("HandleFailedToReceiveAd event received with message: " + e.message);
    });
    b.opening.attach(*this, [](auto&&...) { logInfo("HandleAdOpened event received"); });
    b.closed.attach(*this, [](auto&&...) { logInfo("HandleAdClosed event received"); });
    b.leftApplication.attach(*this,
                             [](auto&&...) { logInfo("HandleAdLeftApplication event received"); });
    // Loading comes after the handlers are attached, so that no event of this load can be missed.
    // The banner's handlers only log; no state here depends on them.
    b.load(CreateAdRequest());
}

void MobAdsNetwork::showBanner() {
    if (initialized && bannerView) bannerView->show();
}

void MobAdsNetwork::HideBanner() {
    if (initialized && bannerView) bannerView->hide();
}

// ---- interstitial ----

void MobAdsNetwork::LoadInterstitial(int id) {
    if (InterstitialIds.empty()) return; // nothing to load; the game plays on without
    // An index outside the list falls back to the overload without arguments, which steps the
    // counter and wraps it into range.
    if (id < 0 || id >= static_cast<int>(InterstitialIds.size())) {
        LoadInterstitial();
        return;
    }
    if (interstitial) interstitial->destroy();
    interstitial = adSdk().createInterstitial(InterstitialIds[id]);
    InterstitialAd& ad = *interstitial;
    ad.loaded.attach(*this, [this](auto&&...) {
        // A successful load ends the run of failures, so the next failure waits only 1 second
        // again.
        interstitialFailures = 0;
        logInfo("HandleInterstitialLoaded event received");
    });
    ad.failedToLoad.attach(*this, [this](const AdError& e) {
        logInfo("HandleInterstitialFailedToLoad event received with message: " + e.message);
        interstitialFailed();
    });
    ad.opening.attach(*this, [](auto&&...) { logInfo("HandleInterstitialOpened event received"); });
    ad.closed.attach(*this, [this](auto&&...) {
        logInfo("HandleInterstitialClosed event received");
        // The closed ad's handlers go first, so a late event from it cannot start a second load
        // beside the one below.
        if (interstitial) interstitial->detachAllHandlers();
        LoadInterstitial();
    });
    ad.leftApplication.attach(
        *this, [](auto&&...) { logInfo("HandleInterstitialLeftApplication event received"); });
    ad.load(CreateAdRequest());
}

// Moves on to the next unit, wrapping at the end: with three units the counter goes 0, 1, 2, 0.
// Both a closed ad and a failed load come through here, so a unit that failed is not retried until
// the others have had their turn.
void MobAdsNetwork::LoadInterstitial() {
    if (InterstitialIds.empty()) return;
    ++interstitialCounter;
    if (interstitialCounter >= static_cast<int>(InterstitialIds.size())) interstitialCounter = 0;
    LoadInterstitial(interstitialCounter);
}

// The failure is counted before the delay is worked out, so the first one in a row gives
// retryDelay(1), which is 1 second. At most one reload timer runs at a time.
void MobAdsNetwork::interstitialFailed() {
    if (interstitial) interstitial->detachAllHandlers();
    ++interstitialFailures;
    // Reloading at once would spin for as long as there is no fill.
    if (interstitialReloadPending) return;
    interstitialReloadPending = true;
    startRoutine(reloadLater(retryDelay(interstitialFailures), false));
}

void MobAdsNetwork::ShowInterstitial() {
    if (initialized && interstitial && interstitial->isLoaded()) interstitial->show();
}

// ---- rewarded ----

void MobAdsNetwork::CreateAndLoadRewardedAd() {
    rewardedAd = adSdk().createRewardedAd(RewardedVideoId);
    RewardedAd& ad = *rewardedAd;
    ad.loaded.attach(*this, [this](auto&&...) {
        rewardedFailures = 0;
        logInfo("RewardedAdLoaded event received");
    });
    // A failed load does not run failAction, since no one may be waiting for a video yet; it only
    // schedules a reload.
    ad.failedToLoad.attach(*this, [this](const AdError& e) {
        RemoveRewardedEvents();
        rewardedFailed();
        logInfo("RewardedAdFailedToLoad event received with message: " + e.message);
    });
    ad.opening.attach(*this, [](auto&&...) { logInfo("RewardedAdOpening event received"); });
    // Here a video was asked for and could not be shown, so the caller is told, and a new ad is
    // requested without back-off.
    ad.failedToShow.attach(*this, [this](const AdError& e) {
        RemoveRewardedEvents();
        if (failAction) failAction();
        CreateAndLoadRewardedAd();
        logInfo("RewardedAdFailedToShow event received with message: " + e.message);
    });
    // The reward hangs on this event alone. Closing the video without earning it runs neither
    // callback.
    ad.earnedReward.attach(*this, [this](const AdReward&) {
        if (successAction) successAction();
    });
    ad.closed.attach(*this, [this](auto&&...) {
        RemoveRewardedEvents();
        CreateAndLoadRewardedAd();
        logInfo("RewardedAdClosed event received");
    });
    ad.load(CreateAdRequest());
}

void MobAdsNetwork::RemoveRewardedEvents() {
    if (rewardedAd) rewardedAd->detachAllHandlers();
}

// Counts and schedules like interstitialFailed, with its own counter and pending flag, so trouble
// with one kind of ad does not delay the other.
void MobAdsNetwork::rewardedFailed() {
    ++rewardedFailures;
    if (rewardedReloadPending) return;
    rewardedReloadPending = true;
    startRoutine(reloadLater(retryDelay(rewardedFailures), true));
}

Routine MobAdsNetwork::reloadLater(double seconds, bool rewarded) {
    // Real time: the level-fail dialog stops the game clock, and its offer needs a video.
    co_await waitRealSeconds(seconds);
    if (rewarded) {
        // Lowered before the load starts, so that a failure of that load can schedule the next
        // reload.
        rewardedReloadPending = false;
        CreateAndLoadRewardedAd();
    } else {
        interstitialReloadPending = false;
        LoadInterstitial();
    }
}

// Keeps the callbacks instead of using them only here, because the video may be started later
// through ShowRewardedVideo and its result arrives by event. Each call replaces the previous pair.
// The two checks at the end are independent: the offer panel depends on a game manager, the
// immediate video on a store manager.
void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
    successAction = std::move(Success);
    failAction = std::move(Fail);
    if (!rewardedAd || !rewardedAd->isLoaded()) {
        if (failAction) failAction();
        logInfo("Rewarded ad is not ready yet");
        return;
    }
    if (gameManager::instance && AdsManager::instance && AdsManager::instance->UnlockLevelPopup) {
        AdsManager::instance->UnlockLevelPopup->setActive(true);
    }
    if (StoreManager::instance) ShowRewardedVideo();
}

void MobAdsNetwork::ShowRewardedVideo() {
    logInfo("Showing Reward before");
    if (rewardedAd) rewardedAd->show();
    logInfo("Showing Reward After");
}

void MobAdsNetwork::RateUs() {
    if (!Links.empty()) {
        Links.open(&OutboundLinks::Addresses::storePage);
        return;
    }
    Application::openUrl(kStorePrefix + PackageName);
}

BF_COMPONENT(MobAdsNetwork)

} // namespace bf

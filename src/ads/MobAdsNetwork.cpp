#include "ads/MobAdsNetwork.h"

#include "platform/ads/AdSdk.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "progress/SavedProgress.h"

namespace bf {

namespace {
constexpr double kRetrySeconds = 5;
} // namespace

Ref<MobAdsNetwork> MobAdsNetwork::instance;

void MobAdsNetwork::describe(Describe<MobAdsNetwork>& d) {
    d.field("BannerID", &MobAdsNetwork::BannerID)
        .field("RewardedVideoId", &MobAdsNetwork::RewardedVideoId)
        .field("PackageName", &MobAdsNetwork::PackageName)
        .field("InterstitialIds", &MobAdsNetwork::InterstitialIds)
        .field("interstitialCounter", &MobAdsNetwork::interstitialCounter)
        .field("initialized", &MobAdsNetwork::initialized)
        .field("initializedCalled", &MobAdsNetwork::initializedCalled);
    d.op("InitializeAds", &MobAdsNetwork::InitializeAds);
}

void MobAdsNetwork::onCreate() {
    if (instance) {
        // At once, so that a copy never reaches its first frame.
        world().destroyNow(object());
        return;
    }
    object().keepAcrossLoads();
    instance = this;
}

void MobAdsNetwork::onFirstFrame() {
    if (instance && instance->initialized) return;
    if (PackageName.empty()) {
        logError("Enter a valid package name in inspector view!");
    } else {
        logInfo("Package Name IS :" + PackageName);
    }
}

void MobAdsNetwork::InitializeAds() {
    if (initialized) return;
    if (Application::reachability() == Reachability::NotReachable) {
        startRoutine(InitializeWithTimeDelay());
        return;
    }
    SavedProgress progress;
    AdSdk& sdk = adSdk();
    if (progress.hasConsentSet()) sdk.setMediationConsent(progress.consentSet() == 1);
    Ref<MobAdsNetwork> self(this);
    // The completion arrives in a later frame; the adapter may be gone by then.
    sdk.initialize([self](const AdInitStatus&) {
        if (self) self->onInitialized();
    });
    sdk.setPauseOnBackground(true);
}

void MobAdsNetwork::onInitialized() {
    interstitialCounter = 0;
    initialized = true;
}

Routine MobAdsNetwork::InitializeWithTimeDelay() {
    if (initializedCalled) {
        co_await waitRealSeconds(0);
        co_return;
    }
    initializedCalled = true;
    co_await waitRealSeconds(kRetrySeconds);
    initializedCalled = false;
    InitializeAds();
}

BF_COMPONENT(MobAdsNetwork)

} // namespace bf

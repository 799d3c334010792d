/*
 * Turns places in the game into banner and interstitial calls, and carries the outcome of a
 * rewarded ad back to the level. showAd picks a handler by location, and the handlers reach the
 * network through MobAdsNetwork::instance, which they skip when it is absent. IsOnce lets a pause
 * show its ads once, until resuming, gameplay or a loading or restart ad clears it. OnFailReward
 * links ShowRewardedAd to RewardSuccessfull, which ignores a reward while the flag is unset.
 */
#include "ads/AdsManager.h"

#include "ads/MobAdsNetwork.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "progress/SavedProgress.h"
#include "session/gameManager.h"

namespace bf {

namespace {
constexpr double kLoadingAdSeconds = 0.2;
} // namespace

Ref<AdsManager> AdsManager::instance;

void AdsManager::describe(Describe<AdsManager>& d) {
    d.field("OnFailReward", &AdsManager::OnFailReward)
        .field("UnlockLevelPopup", &AdsManager::UnlockLevelPopup)
        .field("YourRewardIsHere", &AdsManager::YourRewardIsHere)
        .field("IsOnce", &AdsManager::IsOnce);
    d.op("showAd", &AdsManager::showAdAt)
        .op("ShowRewardedAd", &AdsManager::ShowRewardedAd)
        .op("LoadingAds", &AdsManager::LoadingAds)
        .op("RewardSuccessfull", &AdsManager::RewardSuccessfull)
        .op("RewardFailed", &AdsManager::RewardFailed)
        .op("RewardedVideo", &AdsManager::RewardedVideo)
        .op("RewardedVideoCancel", &AdsManager::RewardedVideoCancel)
        .op("Claim", &AdsManager::Claim);
}

void AdsManager::onCreate() {
    object().keepAcrossLoads();
    // The first manager keeps the role: a later one, as when a scene that holds it loads again,
    // destroys its whole object and leaves instance alone.
    if (instance) {
        destroy(object());
        return;
    }
    instance = this;
}

void AdsManager::onFirstFrame() {
    // A duplicate that gave way in onCreate must not start the network as well.
    if (instance.get() != this || !MobAdsNetwork::instance) return;
    // The adapter starts the SDK once however often it is asked.
    if (SavedProgress().consentPanel() == 1) MobAdsNetwork::instance->InitializeAds();
    MobAdsNetwork::instance->InitializeAds();
}

void AdsManager::showAd(adLocation Location) {
    switch (Location) {
    case adLocation::MainMenu:
        MainMenuAds();
        break;
    case adLocation::ModeSelection:
    case adLocation::LevelSelection:
        Mode_Ls_Ads();
        break;
    case adLocation::Loading:
    case adLocation::Restart:
        startRoutine(WaitLoadingAds());
        break;
    case adLocation::Pause:
        PauseAds();
        break;
    case adLocation::Resume:
        ResumeAds();
        break;
    case adLocation::GamePlay:
        GamePlayAds();
        break;
    case adLocation::LevelComplete:
        LevelCompleteAds();
        break;
    case adLocation::LevelFail:
        LevelFailAds();
        break;
    default:
        break;
    }
}

void AdsManager::LoadingAds() {
    showAd(adLocation::Loading);
}

void AdsManager::bannerAndInterstitial() {
    if (!MobAdsNetwork::instance) return;
    MobAdsNetwork::instance->showBanner();
    MobAdsNetwork::instance->ShowInterstitial();
}

void AdsManager::MainMenuAds() {
    bannerAndInterstitial();
}

void AdsManager::Mode_Ls_Ads() {
    bannerAndInterstitial();
}

void AdsManager::PauseAds() {
    // A second pause without a resume between them shows nothing new. The flag is set even when
    // there is no network to ask.
    if (IsOnce) return;
    bannerAndInterstitial();
    IsOnce = true;
}

void AdsManager::GamePlayAds() {
    IsOnce = false;
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->HideBanner();
}

void AdsManager::ResumeAds() {
    IsOnce = false;
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->HideBanner();
}

void AdsManager::LevelCompleteAds() {
    bannerAndInterstitial();
}

void AdsManager::LevelFailAds() {
    bannerAndInterstitial();
}

Routine AdsManager::WaitLoadingAds() {
    // Cleared before the ads are asked for, so the first pause after a load or restart can show
    // its own.
    IsOnce = false;
    bannerAndInterstitial();
    co_await waitSeconds(kLoadingAdSeconds);
}

void AdsManager::ShowRewardedAd() {
    if (MobAdsNetwork::instance) {
        // The callbacks may run after this manager has ended, so they hold a Ref and test it
        // instead of capturing a bare this.
        Ref<AdsManager> self(this);
        MobAdsNetwork::instance->ShowRewardedAd(
            [self] {
                if (self) self->RewardSuccessfull();
            },
            [self] {
                if (self) self->RewardFailed();
            });
    }
    if (gameManager::instance) OnFailReward = true;
}

void AdsManager::RewardSuccessfull() {
    // The reward counts only if it was asked for while a gameManager existed, and one must still
    // exist now to receive it.
    if (!OnFailReward || !gameManager::instance) return;
    if (YourRewardIsHere) YourRewardIsHere->setActive(true);
    gameManager::instance->OnFailAndRewardComplete();
}

void AdsManager::RewardedVideo() {
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->ShowRewardedVideo();
    // The popup closes whether or not there was a network to show the video.
    if (UnlockLevelPopup) UnlockLevelPopup->setActive(false);
}

void AdsManager::RewardedVideoCancel() {
    if (UnlockLevelPopup) UnlockLevelPopup->setActive(false);
}

void AdsManager::Claim() {
    // Without a gameManager nothing happens, so the reward panel stays open too.
    if (!gameManager::instance) return;
    gameManager::instance->Next();
    // Whatever time scale was in force is put back to normal speed once Next has been called.
    Time::setTimeScale(1);
    if (YourRewardIsHere) YourRewardIsHere->setActive(false);
}

BF_COMPONENT(AdsManager)

} // namespace bf

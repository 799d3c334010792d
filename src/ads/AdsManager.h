#pragma once
#include "ads/adLocation.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Decides which ad is asked for at each point of the flow: banner and interstitial
/// requests on the ad adapter, one pause ad per pause period, and the level-fail rewarded
/// offer whose watched video records the level as passed and lets the player claim the
/// next one. It starts the adapter on its first frame. One lives for the whole run; copies
/// that arrive with later scene loads remove themselves.
class AdsManager : public Component {
  public:
    static void describe(Describe<AdsManager>& d);

    /// The one live ads manager; empty until the first is created.
    static Ref<AdsManager> instance;

    bool OnFailReward = false;
    Ref<SceneObject> UnlockLevelPopup;
    Ref<SceneObject> YourRewardIsHere;

    void onCreate() override;
    void onFirstFrame() override;
    /// Asks for the ads of one point of the flow.
    virtual void showAd(adLocation Location);
    /// showAd with the location as its integer value, for bindings and scripts.
    void showAdAt(int Location) { showAd(static_cast<adLocation>(Location)); }
    /// Offers the level-fail rewarded video.
    virtual void ShowRewardedAd();
    /// Starts the loading-screen ads; the same as showAd(Loading).
    void LoadingAds();
    /// The adapter's success callback: grants the level-fail reward while it is on offer.
    void RewardSuccessfull();
    /// The adapter's failure callback: the player stays on the failed-level dialog.
    void RewardFailed() {}
    /// The offer's watch button.
    void RewardedVideo();
    /// The offer's no-thanks button.
    void RewardedVideoCancel();
    /// The reward panel's button: on to the next level at normal speed.
    void Claim();

  private:
    void MainMenuAds();
    void Mode_Ls_Ads();
    void PauseAds();
    void GamePlayAds();
    void ResumeAds();
    void LevelCompleteAds();
    void LevelFailAds();
    Routine WaitLoadingAds();
    void bannerAndInterstitial();

    bool IsOnce = false;
};

} // namespace bf

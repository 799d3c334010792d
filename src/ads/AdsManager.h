#pragma once
#include "ads/adLocation.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Decides which ad is asked for at each point of the flow. One lives for the whole run;
/// copies that arrive with later scene loads remove themselves.
class AdsManager : public Component {
  public:
    static void describe(Describe<AdsManager>& d) {
        d.field("OnFailReward", &AdsManager::OnFailReward)
            .field("UnlockLevelPopup", &AdsManager::UnlockLevelPopup)
            .field("YourRewardIsHere", &AdsManager::YourRewardIsHere);
        d.op("ShowRewardedAd", &AdsManager::ShowRewardedAd)
            .op("LoadingAds", &AdsManager::LoadingAds);
    }

    /// The one live ads manager; empty until the first is created.
    static Ref<AdsManager> instance;

    bool OnFailReward = false;
    Ref<SceneObject> UnlockLevelPopup;
    Ref<SceneObject> YourRewardIsHere;

    void onCreate() override;
    /// Asks for the ads of one point of the flow.
    virtual void showAd(adLocation Location);
    /// Offers the level-fail rewarded video.
    virtual void ShowRewardedAd();
    /// Starts the loading-screen ads; the same as showAd(Loading).
    void LoadingAds() { showAd(adLocation::Loading); }
};

} // namespace bf

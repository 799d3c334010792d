#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/OutboundLinks.h"
#include "platform/ads/AdSdk.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// The one class that talks to the ad SDK. InitializeAds hands the stored consent
/// ("ConsentSet", when present) to the mediated network and starts the SDK once, or, while
/// the network is unreachable, tries again every 5 real seconds. Once started it keeps one
/// banner, one interstitial (the units of InterstitialIds in turn) and one rewarded ad
/// loaded, every request carrying the consent; a closed ad is replaced at once, a failed
/// load after a back-off of 1, 2, 4, then 8 real seconds. It shows and hides them on
/// request, runs the caller's callbacks for rewarded videos and opens the store page for
/// rating. One lives for the whole run; later copies remove themselves at once.
class MobAdsNetwork : public Component {
  public:
    static void describe(Describe<MobAdsNetwork>& d);

    /// The live adapter; empty until the first one is created.
    static Ref<MobAdsNetwork> instance;
    /// The current banner view, interstitial and rewarded ad, or none.
    static std::shared_ptr<BannerView> bannerView;
    static std::shared_ptr<InterstitialAd> interstitial;
    static std::shared_ptr<RewardedAd> rewardedAd;

    std::string BannerID = "bikefactory-test-banner";
    std::string RewardedVideoId = "bikefactory-test-rewarded";
    std::string PackageName;
    std::vector<std::string> InterstitialIds;
    int interstitialCounter = -1;
    bool initialized = false;
    bool initializedCalled = false;
    std::function<void()> successAction;
    std::function<void()> failAction;
    /// Where the store page is; when unset the page is formed from PackageName.
    OutboundLinks Links;

    void onCreate() override;
    void onFirstFrame() override;
    /// Starts the SDK once the network is reachable; returns at once when it has started
    /// or is starting.
    void InitializeAds();
    /// Waits 5 real seconds and calls InitializeAds again; one retry is pending at most.
    Routine InitializeWithTimeDelay();
    /// Shows the banner once the SDK has started.
    void showBanner();
    /// Hides the banner once the SDK has started.
    void HideBanner();
    /// Shows the interstitial when one is loaded; otherwise nothing, and nothing is queued.
    void ShowInterstitial();
    /// Asks for a rewarded video: Fail runs at once when none is loaded; in the gameplay
    /// scene the offer panel opens, in the bike store the video shows at once.
    void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail);
    /// Shows the loaded rewarded video.
    void ShowRewardedVideo();
    /// Opens the game's page in the store app.
    void RateUs();

    /// A new request with the game keyword, non-personalised unless "ConsentSet" is 1.
    AdRequest CreateAdRequest() const;
    /// Real seconds before a failed load of this many failures in a row is retried.
    static double retryDelay(int failures);

  private:
    void onInitialized();
    void loadBanner();
    void LoadInterstitial(int id);
    void LoadInterstitial();
    void CreateAndLoadRewardedAd();
    void RemoveRewardedEvents();
    void interstitialFailed();
    void rewardedFailed();
    Routine reloadLater(double seconds, bool rewarded);

    bool initializing = false;
    int interstitialFailures = 0;
    int rewardedFailures = 0;
    bool interstitialReloadPending = false;
    bool rewardedReloadPending = false;
};

} // namespace bf

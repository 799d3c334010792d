#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// The one class that talks to the ad SDK. Today it starts the SDK: InitializeAds hands the
/// stored consent ("ConsentSet", when present) to the mediated network and asks the SDK to
/// initialise, or, while the network is unreachable, tries again every 5 real seconds; the
/// SDK's completion sets `initialized`. It loads and shows no ads yet. One lives for the
/// whole run on an object that survives scene loads; later copies remove themselves at once.
class MobAdsNetwork : public Component {
  public:
    static void describe(Describe<MobAdsNetwork>& d);

    /// The live adapter; empty until the first one is created.
    static Ref<MobAdsNetwork> instance;

    std::string BannerID = "bikefactory-test-banner";
    std::string RewardedVideoId = "bikefactory-test-rewarded";
    std::string PackageName;
    std::vector<std::string> InterstitialIds;
    int interstitialCounter = -1;
    bool initialized = false;
    bool initializedCalled = false;

    void onCreate() override;
    void onFirstFrame() override;
    /// Starts the SDK once the network is reachable; returns at once when it has started.
    void InitializeAds();
    /// Waits 5 real seconds and calls InitializeAds again; one retry is pending at most.
    Routine InitializeWithTimeDelay();

  private:
    void onInitialized();
};

} // namespace bf

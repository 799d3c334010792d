#include "ads/AdsManager.h"

#include "platform/core/World.h"

namespace bf {

Ref<AdsManager> AdsManager::instance;

void AdsManager::onCreate() {
    object().keepAcrossLoads();
    if (instance) {
        destroy(object());
        return;
    }
    instance = this;
}

// The placements and the rewarded offer go to the ad network adapter, which is not here yet.
void AdsManager::showAd(adLocation) {}

void AdsManager::ShowRewardedAd() {}

BF_COMPONENT(AdsManager)

} // namespace bf

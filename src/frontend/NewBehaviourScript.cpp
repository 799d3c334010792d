/*
 * Overwrites any stored answer, even a declined 0, before starting the ad adapter if one is live.
 */
#include "frontend/NewBehaviourScript.h"

#include "ads/MobAdsNetwork.h"
#include "progress/SavedProgress.h"

namespace bf {

void NewBehaviourScript::onFirstFrame() {
    SavedProgress().setConsentSet(1);
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->InitializeAds();
}

BF_COMPONENT(NewBehaviourScript)

} // namespace bf

/*
 * Owns the world's ad SDK, passes on its events each frame and creates the overlay when it is
 * first needed.
 */
#include "platform/ads/AdPlatform.h"

#include "platform/ads/AdOverlay.h"
#include "platform/ads/SimulatedAdSdk.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace bf {

AdPlatform::AdPlatform() {
    // Null selects the simulated SDK, so sdk_ is set from construction on.
    setSdk(nullptr);
}
AdPlatform::~AdPlatform() = default;

void AdPlatform::beginFrame() {
    sdk_->deliverEvents();
    if (simulated_ && simulated_->playerCloses() && !overlay_)
        overlay_ = &AdOverlay::create().object();
}

void AdPlatform::setSdk(std::unique_ptr<AdSdk> sdk) {
    if (!sdk) sdk = std::make_unique<SimulatedAdSdk>();
    // Taken before the move below empties `sdk`; the object itself stays at the same address.
    simulated_ = dynamic_cast<SimulatedAdSdk*>(sdk.get());
    sdk_ = std::move(sdk);
}

AdSdk& adSdk() {
    return world().service<AdPlatform>().sdk();
}
SimulatedAdSdk* simulatedAdSdk() {
    return world().service<AdPlatform>().simulated();
}

} // namespace bf

#pragma once
#include <memory>

#include "platform/ads/AdSdk.h"
#include "platform/core/Ref.h"
#include "platform/core/Service.h"

namespace bf {

class SimulatedAdSdk;

/// Holds the world's ad SDK and hands its queued events to the game at the start of every
/// frame, on the main thread. Once the simulated SDK leaves closing ads to the player, it
/// makes the overlay that draws them (AdOverlay).
class AdPlatform final : public Service {
  public:
    AdPlatform();
    ~AdPlatform() override;

    /// After input, before physics.
    int order() const override { return 100; }
    void beginFrame() override;

    /// The SDK in use.
    AdSdk& sdk() { return *sdk_; }
    /// Installs another SDK (a device back end); null puts a fresh simulated one back.
    void setSdk(std::unique_ptr<AdSdk> sdk);
    /// The simulated SDK when it is the one in use, else null.
    SimulatedAdSdk* simulated() const { return simulated_; }

  private:
    std::unique_ptr<AdSdk> sdk_;
    SimulatedAdSdk* simulated_ = nullptr;
    Ref<SceneObject> overlay_;
};

/// The current world's simulated ad SDK, or null when a real one is installed.
SimulatedAdSdk* simulatedAdSdk();

} // namespace bf

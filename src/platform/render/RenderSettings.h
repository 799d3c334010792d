#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderBackend.h"

namespace bf {

/// The light and air of a scene: sky and ground ambient, fog, exposure and how far ahead
/// shadows reach. The last enabled one rules; without one the defaults of
/// RenderEnvironment apply.
class RenderSettings : public Component {
  public:
    static void describe(Describe<RenderSettings>& d);

    Color skyAmbient = RenderEnvironment{}.skyAmbient;
    Color groundAmbient = RenderEnvironment{}.groundAmbient;
    float fogDensity = RenderEnvironment{}.fogDensity;
    float fogStart = RenderEnvironment{}.fogStart;
    float exposure = RenderEnvironment{}.exposure;
    float shadowDistance = RenderEnvironment{}.shadowDistance;

    /// The settings as the back end takes them.
    RenderEnvironment environment() const;

    void onEnable() override;
    void onDisable() override;
};

} // namespace bf

#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// A lens flare drawn where its object appears on screen; the model keeps its settings.
class LensFlare : public Component {
  public:
    static void describe(Describe<LensFlare>& d);

    Color color{1, 1, 1, 1};
    float brightness = 1; // "brightness", or "intensity", in scene files
    float fadeSpeed = 3;

    void onEnable() override;
    void onDisable() override;
};

} // namespace bf

#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

enum class LightType { Directional = 0, Point = 1, Spot = 2 };

/// A light for a back end that draws; the model only keeps its settings.
class Light : public Component {
  public:
    static void describe(Describe<Light>& d);

    LightType type = LightType::Directional; // 0 directional (the sun), 1 point, 2 spot
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;     // point and spot lights, world units
    float spotAngle = 30; // spot lights, full cone angle in degrees

    void onEnable() override;
    void onDisable() override;
};

} // namespace bf

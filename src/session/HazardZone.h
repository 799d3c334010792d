#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// A trigger volume that counts a hit against the level (`OnHit` of the level controller,
/// with the collision sound) when a collider carrying one of `Tags` enters it. After a hit
/// the volume waits `Rearm` scaled seconds before it counts again, so that one brush along
/// its edge is one hit.
class HazardZone : public Component {
  public:
    static void describe(Describe<HazardZone>& d);

    std::vector<std::string> Tags;
    float Rearm = 1.0f;

    void onTriggerEnter(Collider& other) override;

  private:
    double lastHit = -1e9;
};

} // namespace bf

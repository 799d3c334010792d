#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Drives its object once along a route in the physics step: ahead along its forward axis
/// at `speed`, bending towards the current point, on to the next point once within `Stop`;
/// at the last point it logs its arrival and disables itself.
class moveToPoint : public Component {
  public:
    static void describe(Describe<moveToPoint>& d);

    std::vector<Ref<SceneObject>> WayPoint;
    int Index = 0;
    float Stop = 0;
    float speed = 0;
    bool isReached = false;

    static constexpr float kTurnRate = 3;

    void onFirstFrame() override;
    void onDisable() override;
    void onPhysicsStep() override;

  private:
    Ref<SceneObject> ThisTransform;
};

} // namespace bf

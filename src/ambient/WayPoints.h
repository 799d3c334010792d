#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Drives its object round a closed loop of points (the children of `wayPointsRoot`) for
/// ever: straight ahead at `speed`, facing the current point at once, moving on to the next
/// point once within `Stop` of it.
class WayPoints : public Component {
  public:
    static void describe(Describe<WayPoints>& d);

    std::vector<Ref<SceneObject>> wayPoints;
    Ref<SceneObject> wayPointsRoot;
    float Stop = 0;
    int speed = 10;

    void onFirstFrame() override;
    void onFrame() override;

  private:
    Ref<SceneObject> thisTransform;
    int wayPointIndex = 0;
};

} // namespace bf

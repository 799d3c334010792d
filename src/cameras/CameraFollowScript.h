#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// A chase camera that runs in the late step, after the target has moved for the frame:
/// it stays behind and above its target, heading and height trailing the target's, and
/// looks at a point `changeAngle` above it. With `findBikeTarget` it follows the nearest
/// motorbike of its own level instead (searched from its parent upwards); with none it
/// keeps the target wired in the scene.
class CameraFollowScript : public Component {
  public:
    static void describe(Describe<CameraFollowScript>& d);

    float changeAngle = 0;
    bool findBikeTarget = false;

    void onFirstFrame() override;
    void onLateStep() override;

  private:
    void follow();
    SceneObject* findBike() const;

    Ref<SceneObject> target;
    float distance = 10;
    float height = 5;
    float rotationDamping = 0;
    float heightDamping = 0;
    Ref<SceneObject> bikeObject;
};

} // namespace bf

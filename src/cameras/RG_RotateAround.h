#pragma once
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Circles its camera round a target at `distance`, turning about the vertical at
/// `rotationSpeed` × `xSpeed` × 0.02 degrees a second, with the pitch it had at the start
/// held within `yMinLimit`..`yMaxLimit`. Runs in the late step; stands still once the level
/// counts as completed.
class RG_RotateAround : public Component {
  public:
    static void describe(Describe<RG_RotateAround>& d);

    Ref<SceneObject> target;
    float distance = 10;
    float xSpeed = 250;
    float ySpeed = 120;
    float yMinLimit = -20;
    float yMaxLimit = 80;
    float rotationSpeed = 0;

    /// Nothing in the game sets these; they would enable a pointer-driven orbit.
    static bool isDrag;
    static bool isMousePressed;

    void onFirstFrame() override;
    void onLateStep() override;

  private:
    static float ClampAngle(float angle, float min, float max);
    void place();

    float x = 0;
    float y = 0;
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    // Pointer bookkeeping of the orbit by drag; it does not move the camera.
    int counter = 0;
    Vec3 mouseUpPosition{0, 0, 0};
    Vec3 mouseDownPosition{0, 0, 0};
    float xMouseMoved = 0;
    float yMouseMoved = 0;
    float xx = 0;
    float yy = 0;
};

} // namespace bf

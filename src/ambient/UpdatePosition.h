#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Pins its object to `Anchor`'s position every frame, with contacts between the two
/// ignored. With `IsYRotate` it also turns about its own vertical by `AnchorRotation`'s yaw
/// each time its skinned mesh is shown, and once more each time it is hidden.
class UpdatePosition : public Component {
  public:
    static void describe(Describe<UpdatePosition>& d);

    Ref<SceneObject> Anchor;
    Ref<SceneObject> AnchorRotation;
    bool IsYRotate = false;
    bool IsOnce = false;

    void onFirstFrame() override;
    void onFrame() override;

  private:
    void turnByAnchorYaw();
};

} // namespace bf

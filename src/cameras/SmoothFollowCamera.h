#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// A chase camera that runs every frame: it stays `distance` behind its target and `height`
/// above it, its heading and height trailing the target's, and looks at the target.
class SmoothFollowCamera : public Component {
  public:
    static void describe(Describe<SmoothFollowCamera>& d);

    Ref<SceneObject> target;
    float distance = 15;
    float height = 5;
    float heightDamping = 3;
    float rotationDamping = 3;

    void onFrame() override;
};

} // namespace bf

#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Keeps its object facing `Target` every frame (forward axis at it, world up as up).
class LookAtBehaviour : public Component {
  public:
    static void describe(Describe<LookAtBehaviour>& d) {
        d.field("Target", &LookAtBehaviour::Target);
    }

    Ref<SceneObject> Target;

    void onFrame() override;
};

} // namespace bf

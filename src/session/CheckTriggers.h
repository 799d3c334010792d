#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// A trigger volume inside a mission step: a collider tagged "Drop", "Complete" or "Drive"
/// entering it advances the mission or completes the level. Every entering collider starts
/// its own routine; a second contact is not guarded against.
class CheckTriggers : public Component {
  public:
    static void describe(Describe<CheckTriggers>&) {}

    void onTriggerEnter(Collider& other) override;

  private:
    Routine DropReached(Ref<SceneObject> entering);
    Routine CompleteReached(Ref<SceneObject> entering);
    Routine DriveReached(Ref<SceneObject> entering);
};

} // namespace bf

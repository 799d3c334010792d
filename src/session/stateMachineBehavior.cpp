#include "session/stateMachineBehavior.h"

// The controller header needs the full scene object type.
#include "platform/core/SceneObject.h"

#include "platform/animation/AnimationController.h"

namespace bf {

void stateMachineBehavior::onStateLeave(AnimationController& controller) {
    controller.setBool("IsFade", false);
}

BF_STATE_LISTENER(stateMachineBehavior)

} // namespace bf

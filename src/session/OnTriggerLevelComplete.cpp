/*
 * Releases the crane's load through the level controller on the first matching contact; the
 * contact is used up even when no controller is live.
 */
#include "session/OnTriggerLevelComplete.h"

#include "platform/physics/Collider.h"
#include "session/gameManager.h"

namespace bf {

void OnTriggerLevelComplete::onTriggerEnter(Collider& other) {
    const SceneObject& entering = other.object();
    if (!(entering.compareTag("Pick") || entering.compareTag("Body")) || IsOnce) return;
    if (gameManager::instance) gameManager::instance->DropObject_CC();
    IsOnce = true;
}

BF_COMPONENT(OnTriggerLevelComplete)

} // namespace bf

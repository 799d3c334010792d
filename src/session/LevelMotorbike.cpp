/*
 * Passes the bike's start and completion on to the level controller, each after the base class has
 * done its own part.
 */
#include "session/LevelMotorbike.h"

#include "session/gameManager.h"

namespace bf {

void LevelMotorbike::started() {
    MotorbikeController::started();
    if (gameManager* gm = gameManager::instance.get()) gm->MSKControlsStatus();
}

void LevelMotorbike::completed(Collider& volume) {
    MotorbikeController::completed(volume);
    if (gameManager* gm = gameManager::instance.get()) gm->OnLevelComplete();
}

BF_COMPONENT(LevelMotorbike)

} // namespace bf

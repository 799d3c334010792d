/*
 * Fails the level on the first matching contact, with a vibration and the collision sound.
 */
#include "session/OnPickLevelFail.h"

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "session/LevelActions.h"
#include "session/gameManager.h"

namespace bf {

void OnPickLevelFail::onTriggerEnter(Collider& other) {
    const SceneObject& entering = other.object();
    if (!(entering.compareTag("Pick") || entering.compareTag("Body")) || IsOnce) return;
    logInfo("failslllllllllllllllllllllllllllll");
    Application::vibrate();
    if (gameManager* gm = gameManager::instance.get()) {
        play(gm->Colllision);
        gm->OnLevelFail();
    }
    // Set even when no level controller is live, so the first matching contact uses the volume up
    // either way.
    IsOnce = true;
}

BF_COMPONENT(OnPickLevelFail)

} // namespace bf

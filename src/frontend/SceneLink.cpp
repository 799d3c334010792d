/*
 * Sends the player to another scene from a button, asking for the click sound before the load
 * starts.
 */
#include "frontend/SceneLink.h"

#include "frontend/LoadingCustomTime.h"
#include "frontend/MainMenuController.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"

namespace bf {

void SceneLink::describe(Describe<SceneLink>& d) {
    d.field("SceneName", &SceneLink::SceneName).field("Loading", &SceneLink::Loading);
    d.op("Open", &SceneLink::Open);
}

void SceneLink::Open() {
    if (MainMenuController::instance) MainMenuController::instance->buttonClick();
    // A Loading object that carries no LoadingCustomTime component counts as no loading screen, so
    // the scene is then loaded directly.
    if (auto* screen = Loading ? Loading->getComponent<LoadingCustomTime>() : nullptr) {
        screen->LoadScene(SceneName, 2);
        return;
    }
    world().scenes().load(SceneName);
}

BF_COMPONENT(SceneLink)

} // namespace bf

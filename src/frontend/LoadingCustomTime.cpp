#include "frontend/LoadingCustomTime.h"

#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"

namespace bf {

void LoadingCustomTime::LoadScene(const std::string& SceneToBeLoaded, float TimeToLoad) {
    object().setActive(true);
    // Nothing cancels a started load; a second call races the first, and the first to
    // finish wins because the scene it loads ends this component.
    startRoutine(Loading(SceneToBeLoaded, TimeToLoad));
}

Routine LoadingCustomTime::Loading(std::string SceneToLoad, float time) {
    co_await waitSeconds(time);
    world().scenes().load(SceneToLoad);
}

BF_COMPONENT(LoadingCustomTime)

} // namespace bf

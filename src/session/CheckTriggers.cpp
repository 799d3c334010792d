#include "session/CheckTriggers.h"

#include "platform/physics/Collider.h"
#include "session/LevelActions.h"
#include "session/MissionController.h"
#include "session/gameManager.h"

namespace bf {

namespace {
constexpr float kDropDelay = 1.5f;
constexpr float kCompleteDelay = 1;
constexpr float kDriveDelay = 1;

// The parent of the entering collider's object, looked up when the wait is over.
void hideParentOf(const Ref<SceneObject>& entering) {
    if (entering) setActive(entering->parent(), false);
}

void nextMission() {
    if (MissionController* missions = MissionController::instance.get()) {
        missions->MissionNum += 1;
        missions->OnMissionStart();
    }
}
} // namespace

void CheckTriggers::onTriggerEnter(Collider& other) {
    SceneObject& entering = other.object();
    if (entering.compareTag("Drop")) {
        startRoutine(DropReached(&entering));
    } else if (entering.compareTag("Complete")) {
        startRoutine(CompleteReached(&entering));
    } else if (entering.compareTag("Drive")) {
        startRoutine(DriveReached(&entering));
    }
}

Routine CheckTriggers::DropReached(Ref<SceneObject> entering) {
    gameManager* gm = gameManager::instance.get();
    if (gm) {
        gm->OnParkedImg();
        play(gm->TinTin);
    }
    co_await waitSeconds(kDropDelay);
    hideParentOf(entering);
    playFade(levelFade());
    nextMission();
}

Routine CheckTriggers::CompleteReached(Ref<SceneObject> entering) {
    if (gameManager* gm = gameManager::instance.get()) gm->OnParkedImg();
    playFade(levelFade());
    co_await waitSeconds(kCompleteDelay);
    hideParentOf(entering);
    if (gameManager* gm = gameManager::instance.get()) gm->OnLevelComplete();
}

Routine CheckTriggers::DriveReached(Ref<SceneObject> entering) {
    playFade(levelFade());
    co_await waitSeconds(kDriveDelay);
    MissionController* missions = MissionController::instance.get();
    if (missions) missions->MissionNum += 1;
    // The rest of this step still runs after switching our own object off; the routine
    // ends at its next wait, and there is none.
    object().setActive(false);
    hideParentOf(entering);
    if (missions) missions->OnMissionStart();
}

BF_COMPONENT(CheckTriggers)

} // namespace bf

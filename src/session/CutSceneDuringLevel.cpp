/*
 * Times one cut-scene: a single routine either completes the level after a fixed wait, or counts
 * the mission on and switches steps once its two waits are over.
 */
#include "session/CutSceneDuringLevel.h"

#include "session/LevelActions.h"
#include "session/MissionController.h"
#include "session/gameManager.h"

namespace bf {

namespace {
constexpr float kCompleteCutSceneSeconds = 5;
constexpr float kExtraSeconds = 0.5f;
} // namespace

void CutSceneDuringLevel::onFirstFrame() {
    startRoutine(Switching());
    if (gameManager::instance) gameManager::instance->OnCutScene_ControlsStatus();
}

Routine CutSceneDuringLevel::Switching() {
    if (object().compareTag("Complete")) {
        playFade(levelFade());
        co_await waitSeconds(kCompleteCutSceneSeconds);
        if (gameManager::instance) gameManager::instance->OnLevelComplete();
        co_return;
    }
    if (MissionController::instance) MissionController::instance->MissionNum += 1;
    // The two waits add up: with TimeToNextSC at 3 they last 3 and 3.5 seconds, so the step
    // switches after 6.5.
    co_await waitSeconds(TimeToNextSC);
    co_await waitSeconds(TimeToNextSC + kExtraSeconds);
    if (MissionController::instance) MissionController::instance->OnMissionStart();
}

BF_COMPONENT(CutSceneDuringLevel)

} // namespace bf

#include "session/MissionController.h"

#include <string>

#include "platform/core/Log.h"
#include "session/LevelActions.h"

namespace bf {

Ref<MissionController> MissionController::instance;

void MissionController::describe(Describe<MissionController>& d) {
    d.field("Missions", &MissionController::Missions)
        .field("MissionNum", &MissionController::MissionNum);
    d.op("OnMissionStart", &MissionController::OnMissionStart)
        .op("OnAssemblyMission", &MissionController::OnAssemblyMission);
}

void MissionController::onFirstFrame() {
    if (!instance) instance = this;
    collectMissions();
}

void MissionController::collectMissions() {
    SceneObject& self = object();
    Missions.clear();
    for (int i = 0; i < self.childCount(); ++i)
        Missions.emplace_back(self.child(i));
}

void MissionController::OnMissionStart() {
    switchSteps();
    playFade(levelFade());
}

void MissionController::OnAssemblyMission() {
    startRoutine(AssemblyMission());
}

Routine MissionController::AssemblyMission() {
    playFade(levelFade());
    co_await waitSeconds(1);
    switchSteps();
}

void MissionController::switchSteps() {
    // A switch asked for before the first frame still finds the steps.
    if (Missions.empty()) collectMissions();
    const int count = static_cast<int>(Missions.size());
    // Past the last step there is nothing to switch on: the current step stays, so the
    // level is never left without content.
    if (MissionNum < 1 || MissionNum >= count) {
        engineWarning("MissionController on \"" + object().name() + "\": no step " +
                      std::to_string(MissionNum) + " to switch to (" + std::to_string(count) +
                      " steps)");
        return;
    }
    setActive(entry(Missions, MissionNum - 1), false);
    setActive(entry(Missions, MissionNum), true);
}

BF_COMPONENT(MissionController)

} // namespace bf

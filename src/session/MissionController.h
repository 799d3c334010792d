#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Keeps a level's mission steps (the children of its object) in order and switches from
/// one to the next under the screen fade. Callers add 1 to `MissionNum` before a switch.
class MissionController : public Component {
  public:
    static void describe(Describe<MissionController>& d);

    /// The live controller; claimed on the first frame when none is live.
    static Ref<MissionController> instance;

    std::vector<Ref<SceneObject>> Missions;
    int MissionNum = 0;

    void onFirstFrame() override;
    /// Switches from step MissionNum - 1 to step MissionNum at once, with a fade.
    void OnMissionStart();
    /// Starts the assembly switch: the fade first, the switch a second later.
    void OnAssemblyMission();
    /// The assembly switch as a routine of this controller.
    Routine AssemblyMission();

  private:
    void collectMissions();
    void switchSteps();
};

} // namespace bf

#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// A cut-scene inside a level: on its first frame it hides the HUD and, after its time,
/// starts the next mission step, or, when its own object is tagged "Complete", completes
/// the level.
class CutSceneDuringLevel : public Component {
  public:
    static void describe(Describe<CutSceneDuringLevel>& d) {
        d.field("TimeToNextSC", &CutSceneDuringLevel::TimeToNextSC);
    }

    float TimeToNextSC = 0;

    void onFirstFrame() override;

  private:
    Routine Switching();
};

} // namespace bf

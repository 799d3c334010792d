#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Drives the factory trolley along its path while the race button is held.
class PathInputDemo : public Component {
  public:
    static void describe(Describe<PathInputDemo>& d) {
        d.field("speedMultiplier", &PathInputDemo::speedMultiplier)
            .field("progress", &PathInputDemo::progress)
            .field("Player", &PathInputDemo::Player)
            .field("IsRace", &PathInputDemo::IsRace)
            .field("Tyres", &PathInputDemo::Tyres);
        d.op("Race", &PathInputDemo::Race);
    }

    /// The level's trolley driver: the first to start while none is live.
    static Ref<PathInputDemo> instance;

    float speedMultiplier = 10;
    float progress = 0;
    Ref<SceneObject> Player;
    bool IsRace = false;
    std::vector<Ref<SceneObject>> Tyres;

    void onFirstFrame() override;
    /// Holds (true) or releases (false) the race button.
    void Race(bool race);
};

} // namespace bf

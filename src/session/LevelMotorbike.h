#pragma once
#include "platform/physics/MotorbikeController.h"

namespace bf {

/// The rideable motorbike of a level: the platform's bike with its two calls into the level
/// controller — the bike's HUD group when it starts, and the level's completion when it
/// reaches a "Complete" volume (after its effect object is switched on).
class LevelMotorbike : public MotorbikeController {
  protected:
    void started() override;
    void completed(Collider& volume) override;
};

} // namespace bf

#pragma once
#include <vector>

#include "platform/animation/AnimationController.h"
#include "platform/animation/PathFollower.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Drives the factory trolley along the path of its own path follower: the race button
/// (`IsRace`) or the Right key moves it on, the Left key back, at `speedMultiplier` / 10
/// seconds of path time per second, clamped to the path's ends. While it moves the tyres
/// turn and the pushing worker walks; at an end or when not driven the worker idles. On
/// its first frame it shows the trolley HUD.
class PathInputDemo : public Component {
  public:
    static void describe(Describe<PathInputDemo>& d);

    /// The level's trolley driver: the first to start while none is live.
    static Ref<PathInputDemo> instance;

    float speedMultiplier = 10;
    float progress = 0;
    Ref<SceneObject> Player;
    bool IsRace = false;
    std::vector<Ref<SceneObject>> Tyres;

    void onFirstFrame() override;
    void onFrame() override;
    void onLateStep() override;
    /// Holds (true) or releases (false) the race button.
    void Race(bool race);

  private:
    static constexpr float kTyreDegreesPerSecond = 100;

    void setWalking(bool walking);

    Ref<PathFollower> move;
    Ref<AnimationController> animator;
};

} // namespace bf

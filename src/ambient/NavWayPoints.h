#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/navigation/NavAgent.h"

namespace bf {

class gameManager;

/// A character that patrols its points with its navigation agent while the player (the
/// object tagged "Player") is more than 50 units away, and once the player comes within 40
/// units (or once it has been hit) approaches the player for good, running until within
/// its stopping distance and then standing idle, turned to its target by its AILook. The
/// animation parameters "Run" and "Idle" follow what it does. Without a player it patrols.
class NavWayPoints : public Component {
  public:
    static void describe(Describe<NavWayPoints>& d);

    std::vector<Ref<SceneObject>> wayPoints;
    int wayPointIndex = 0;
    Ref<gameManager> Manager;
    bool IsReach = false;
    bool IsAttack = false;
    bool IsEnemyGotFirstBullet = false;
    Ref<SceneObject> PlayerTransform;

    static constexpr float kPatrolBeyond = 50;
    static constexpr float kApproachWithin = 40;
    static constexpr float kPatrolStoppingDistance = 5;
    static constexpr float kApproachStoppingDistance = 30;
    static constexpr float kHitSpeed = 8;

    void onFirstFrame() override;
    void onFrame() override;

  private:
    void patrol();
    void approach(float playerDistance);
    void setAnimation(bool run);

    Ref<SceneObject> thisTransform;
    Ref<bf::NavAgent> NavAgent;
};

} // namespace bf

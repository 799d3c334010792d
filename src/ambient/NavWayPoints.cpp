/*
 * Steers a character between patrolling and pursuing the player by distance and by a few flags.
 * Each frame measures the distance, then picks a destination, a stopping distance and an
 * animation. Coming near the player or being hit leads to approach, which raises IsAttack; nothing
 * here lowers it, so patrolling does not resume.
 */
#include "ambient/NavWayPoints.h"

#include <limits>

#include "ambient/AILook.h"
#include "platform/animation/AnimationController.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "session/gameManager.h"

namespace bf {

void NavWayPoints::describe(Describe<NavWayPoints>& d) {
    d.field("wayPoints", &NavWayPoints::wayPoints)
        .field("thisTransform", &NavWayPoints::thisTransform)
        .field("wayPointIndex", &NavWayPoints::wayPointIndex)
        .field("NavAgent", &NavWayPoints::NavAgent)
        .field("Manager", &NavWayPoints::Manager)
        .field("IsReach", &NavWayPoints::IsReach)
        .field("IsAttack", &NavWayPoints::IsAttack)
        .field("IsEnemyGotFirstBullet", &NavWayPoints::IsEnemyGotFirstBullet)
        .field("PlayerTransform", &NavWayPoints::PlayerTransform);
}

void NavWayPoints::onFirstFrame() {
    PlayerTransform = world().findWithTag("Player");
    if (SceneObject* gm = world().findObject("GameManager"))
        Manager = gm->getComponent<gameManager>();
    thisTransform = &object();
    // The class name is qualified because the member NavAgent hides it inside this class.
    NavAgent = object().getComponent<bf::NavAgent>();
}

void NavWayPoints::onFrame() {
    bf::NavAgent* agent = NavAgent.get();
    if (!agent) return;
    const Vec3 here = transform().position();
    // Without a player the distance is infinite, which passes the patrol test and fails the
    // approach test.
    const float playerDistance = PlayerTransform
                                     ? glm::distance(here, PlayerTransform->transform().position())
                                     : std::numeric_limits<float>::infinity();
    const bool attacking = IsAttack;
    if (!attacking && !IsReach && !IsEnemyGotFirstBullet && playerDistance > kPatrolBeyond)
        patrol();
    if (attacking && !IsReach && !IsEnemyGotFirstBullet && playerDistance > kPatrolBeyond) {
        agent->setDestination(PlayerTransform->transform().position());
        setAnimation(true);
        logInfo(" in Range");
        agent->stoppingDistance = kApproachStoppingDistance;
    }
    // Between 40 and 50 units an unhit character gets no new order and keeps its last destination;
    // the gap stops it flickering between the two behaviours at one boundary.
    if (playerDistance < kApproachWithin && !IsEnemyGotFirstBullet) {
        agent->stoppingDistance = kApproachStoppingDistance;
        approach(playerDistance);
    }
    // Once hit, the character pursues at any distance and at its own speed. The test above
    // excludes this case, so approach runs at most once a frame.
    if (IsEnemyGotFirstBullet && PlayerTransform) {
        agent->stoppingDistance = kApproachStoppingDistance;
        agent->speed = kHitSpeed;
        approach(playerDistance);
    }
}

void NavWayPoints::patrol() {
    bf::NavAgent& agent = *NavAgent;
    const int count = static_cast<int>(wayPoints.size());
    if (count == 0) return;
    agent.stoppingDistance = kPatrolStoppingDistance;
    // The index is a public, registered field, so it may not fit the list; it restarts at the
    // first point.
    if (wayPointIndex < 0 || wayPointIndex >= count) wayPointIndex = 0;
    const SceneObject* point = wayPoints[static_cast<std::size_t>(wayPointIndex)].get();
    // The stopping distance doubles as the arrival radius, since the agent may halt that far from
    // the point. With three points, index 2 is followed by (2 + 1) % 3 = 0.
    if (point && glm::distance(transform().position(), point->transform().position()) <=
                     agent.stoppingDistance) {
        wayPointIndex = (wayPointIndex + 1) % count;
        point = wayPoints[static_cast<std::size_t>(wayPointIndex)].get();
    }
    if (point) agent.setDestination(point->transform().position());
    setAnimation(true);
}

// Needs a player, and the stopping distance must already be set, as it decides the animation: with
// 30, a distance of 35 runs and 25 stands idle.
void NavWayPoints::approach(float playerDistance) {
    bf::NavAgent& agent = *NavAgent;
    agent.setDestination(PlayerTransform->transform().position());
    setAnimation(true);
    if (playerDistance <= agent.stoppingDistance) setAnimation(false);
    IsAttack = true;
    if (AILook* look = object().getComponent<AILook>()) look->setEnabled(true);
}

void NavWayPoints::setAnimation(bool run) {
    if (AnimationController* anim = object().getComponent<AnimationController>()) {
        anim->setBool("Run", run);
        anim->setBool("Idle", !run);
    }
}

BF_COMPONENT(NavWayPoints)

} // namespace bf

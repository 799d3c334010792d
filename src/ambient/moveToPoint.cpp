/*
 * Steers the object through the WayPoint list, with Index as the only record of progress. Each
 * physics step either moves it ahead or, within Stop of the point, advances Index, and then turns
 * it part of the way to the current point. Because it moves along its own forward axis and turns
 * only gradually, its path curves.
 */
#include "ambient/moveToPoint.h"

#include "ambient/TurnToward.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace bf {

void moveToPoint::describe(Describe<moveToPoint>& d) {
    d.field("WayPoint", &moveToPoint::WayPoint)
        .field("Index", &moveToPoint::Index)
        .field("Stop", &moveToPoint::Stop)
        .field("speed", &moveToPoint::speed)
        .field("ThisTransform", &moveToPoint::ThisTransform)
        .field("isReached", &moveToPoint::isReached);
}

void moveToPoint::onFirstFrame() {
    ThisTransform = &object();
    Index = 0;
    isReached = false;
}

void moveToPoint::onDisable() {
    // Index is left alone, so disabling the component does not by itself restart the route.
    isReached = false;
}

void moveToPoint::onPhysicsStep() {
    const int count = static_cast<int>(WayPoint.size());
    // An empty list, an index out of range or an empty entry skips the whole step.
    if (Index < 0 || Index >= count || !WayPoint[static_cast<std::size_t>(Index)]) return;
    Transform& self = transform();
    const float dt = Time::frameTime();
    const float distance = glm::distance(
        self.position(), WayPoint[static_cast<std::size_t>(Index)]->transform().position());
    if (isReached) return;
    if (distance < Stop) {
        if (Index < count - 1) {
            ++Index;
        } else {
            logInfo("WayPoint Reached");
            logInfo("Closing");
            isReached = true;
            setEnabled(false);
        }
    } else {
        self.translate(self.forward() * (speed * dt));
    }
    // Read again because Index may just have advanced, and the new entry may be empty.
    const SceneObject* point = WayPoint[static_cast<std::size_t>(Index)].get();
    if (!point) return;
    const Quat wanted = facing(self.position(), point->transform().position(), self.rotation());
    // The blend is a fraction of the remaining turn: a dt of 0.02 gives 0.02 * 3 = 0.06 per step.
    self.setRotation(nlerpRotation(self.rotation(), wanted, dt * kTurnRate));
}

BF_COMPONENT(moveToPoint)

} // namespace bf

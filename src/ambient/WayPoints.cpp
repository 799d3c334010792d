/*
 * Collects the route from the root's children on the first frame, then moves the object one step
 * per frame towards the point at wayPointIndex.
 */
#include "ambient/WayPoints.h"

#include "platform/core/Time.h"

namespace bf {

void WayPoints::describe(Describe<WayPoints>& d) {
    d.field("wayPoints", &WayPoints::wayPoints)
        .field("wayPointsRoot", &WayPoints::wayPointsRoot)
        .field("thisTransform", &WayPoints::thisTransform)
        .field("Stop", &WayPoints::Stop)
        .field("wayPointIndex", &WayPoints::wayPointIndex)
        .field("speed", &WayPoints::speed);
}

void WayPoints::onFirstFrame() {
    thisTransform = &object();
    // Whatever the list held is dropped, even without a root; onFrame then finds no points and
    // does nothing.
    wayPoints.clear();
    if (!wayPointsRoot) return;
    for (int i = 0; i < wayPointsRoot->childCount(); ++i)
        wayPoints.emplace_back(wayPointsRoot->child(i));
}

void WayPoints::onFrame() {
    const int count = static_cast<int>(wayPoints.size());
    if (count == 0) return;
    if (wayPointIndex < 0 || wayPointIndex >= count) wayPointIndex = 0;
    Transform& self = transform();
    const SceneObject* point = wayPoints[static_cast<std::size_t>(wayPointIndex)].get();
    if (point && glm::distance(self.position(), point->transform().position()) < Stop) {
        // The modulo closes the loop: with 3 points, index 2 goes to (2 + 1) % 3 = 0.
        wayPointIndex = (wayPointIndex + 1) % count;
        point = wayPoints[static_cast<std::size_t>(wayPointIndex)].get();
    }
    // An empty entry holds the object still, since the index moves on only from a point that
    // exists.
    if (!point) return;
    // Turning comes first, so that forward() below already aims at the point.
    self.lookAt(point->transform().position());
    self.translate(self.forward() * (static_cast<float>(speed) * Time::frameTime()));
}

BF_COMPONENT(WayPoints)

} // namespace bf

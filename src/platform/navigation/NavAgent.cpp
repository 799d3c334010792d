/*
 * Moves an object along a planned route with limited acceleration, braking and turning. Setting a
 * destination plans the route once and resets the corner index; each frame step then derives a
 * speed from the distance left, spends it along the remaining corners and turns the object towards
 * its last heading. The route, corner index and velocity carry over between frames. Stopping keeps
 * the route for a later resume, while clearing the destination drops it.
 */
#include "platform/navigation/NavAgent.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace bf {
namespace {

Vec3 flat(const Vec3& v) {
    return {v.x, 0.0f, v.z};
}

} // namespace

void NavAgent::setDestination(const Vec3& point) {
    // Walkers are sent to the same point every frame; the route they have stays good.
    if (hasDestination_ && glm::length(point - destination_) < 1e-4f) return;
    destination_ = point;
    hasDestination_ = true;
    // The new route starts at the current position, so the corner index goes back to 0 before
    // remainingDistance() measures from it. The old velocity is kept, so a redirected walker does
    // not start again from rest.
    findNavPath(transform().position(), point, path_);
    corner_ = 0;
    arrived_ = remainingDistance() <= stoppingDistance;
}

void NavAgent::clearDestination() {
    hasDestination_ = false;
    arrived_ = false;
    path_.corners.clear();
    velocity_ = Vec3(0.0f);
}

void NavAgent::Stop() {
    stopped_ = true;
    velocity_ = Vec3(0.0f);
}

void NavAgent::Resume() {
    stopped_ = false;
}

float NavAgent::remainingDistance() const {
    if (!hasDestination_) return 0.0f;
    return path_.lengthFrom(transform().position(), corner_);
}

void NavAgent::onFrame() {
    float dt = Time::frameTime();
    if (!hasDestination_ || stopped_ || dt <= 0.0f) return;
    Transform& t = transform();
    Vec3 pos = t.position();
    // Corners already reached are passed over.
    while (corner_ + 1 < path_.corners.size() &&
           glm::length(flat(path_.corners[corner_] - pos)) < 1e-4f)
        ++corner_;
    float remaining = path_.lengthFrom(pos, corner_);
    float toStop = remaining - std::max(0.0f, stoppingDistance);
    if (toStop <= 0.0f || path_.corners.empty()) {
        arrived_ = true;
        velocity_ = Vec3(0.0f);
        return;
    }
    arrived_ = false;
    // Speed up towards `speed`, and when braking, never faster than halts at the stop.
    float target = std::max(0.0f, speed);
    // Follows from v² = 2ad: with acceleration 8 and 1 unit left to the stop, the speed is capped
    // at sqrt(16) = 4.
    if (autoBraking && acceleration > 0.0f)
        target = std::min(target, std::sqrt(2.0f * acceleration * toStop));
    float current = glm::length(velocity_);
    float change = std::max(0.0f, acceleration) * dt;
    // Slowing down may use twice the acceleration. With acceleration 8 and a frame of 0.1 s, speed
    // rises by at most 0.8 or falls by at most 1.6, and never overshoots the target.
    current = current < target ? std::min(target, current + change)
                               : std::max(target, current - 2.0f * change);
    if (acceleration <= 0.0f) current = target;

    // Walk along the route, corner by corner, no further than the stop.
    float budget = std::min(current * dt, toStop);
    Vec3 heading(0.0f);
    while (budget > 0.0f && corner_ < path_.corners.size()) {
        Vec3 leg = flat(path_.corners[corner_] - pos);
        float legLength = glm::length(leg);
        // A leg this short has no usable direction, and dividing by its length could give NaN.
        if (legLength < 1e-6f) {
            if (corner_ + 1 >= path_.corners.size()) break;
            ++corner_;
            continue;
        }
        heading = leg / legLength;
        float stepLength = std::min(budget, legLength);
        pos += heading * stepLength;
        budget -= stepLength;
        // The index stays on the last corner even once it is reached, so it remains valid for the
        // next frame.
        if (stepLength >= legLength && corner_ + 1 < path_.corners.size()) ++corner_;
    }
    velocity_ = heading * current;
    t.setPosition(pos);
    if (glm::length(heading) > 0.0f) face(heading, dt);
    arrived_ = path_.lengthFrom(pos, corner_) <= std::max(0.0f, stoppingDistance) + 1e-5f;
    if (arrived_) velocity_ = Vec3(0.0f);
}

// Turns about the vertical towards the heading, at most angularSpeed degrees a second.
void NavAgent::face(const Vec3& direction, float dt) {
    Transform& t = transform();
    Vec3 fwd = flat(t.forward());
    float current = glm::length(fwd) > 1e-6f ? std::atan2(fwd.x, fwd.z) : 0.0f;
    float wanted = std::atan2(direction.x, direction.z);
    // Wraps the difference to the shorter way round: from -170 to 170 degrees is 340, which
    // becomes -20.
    float delta = std::remainder(wanted - current, 2.0f * glm::pi<float>());
    float limit = glm::radians(std::max(0.0f, angularSpeed)) * dt;
    delta = std::clamp(delta, -limit, limit);
    t.setRotation(glm::angleAxis(current + delta, kWorldUp));
}

BF_COMPONENT(NavAgent)

} // namespace bf

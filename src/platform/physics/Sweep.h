#pragma once
#include "platform/physics/Shape.h"

// Sweeps of a round shape (sphere or capsule) moving without rotation. The time of first
// contact is found by conservative advancement: the distance between two convex sets
// under translation is convex in time, and the supporting plane at the closest points
// bounds how far the mover can go without touching, so every step is safe and the
// steps converge on the contact.

namespace bf::phys {

/// First contact of a sweep.
struct SweepHit {
    float fraction = 1.0f;  // of the motion, 0..1
    glm::vec3 normal{0.0f}; // from the target towards the mover
    glm::vec3 point{0.0f};  // on the target's surface
    bool initiallyTouching = false;
};

/// Moves round shape `mover` by `motion`; reports the first contact with `target`. A mover
/// that already touches the target hits it at fraction 0 unless it moves away from it.
bool sweepRound(const Shape& mover, glm::vec3 motion, const Shape& target, SweepHit& hit);

} // namespace bf::phys

/*
 * Sweeps a round shape by measuring the distance between the two cores, the shapes without their
 * radii, and stepping forward until the gap left after both radii is within tolerance.
 */
#include "platform/physics/Sweep.h"

#include "platform/physics/Narrowphase.h"

#include <cmath>

namespace bf::phys {
namespace {

constexpr float kTolerance = 1e-4f;
constexpr int kMaxSteps = 32;

// Contact normal where the cores meet or cross (distance 0).
glm::vec3 crossingNormal(const Shape& mover, const Shape& target, glm::vec3 motion) {
    Penetration p;
    // With crossed cores the closest points give no direction, so the penetration normal is used,
    // then the reverse of the motion, then up if there is none.
    if (penetration(mover, target, p)) return p.normal;
    float len = glm::length(motion);
    return len > 0.0f ? -motion / len : glm::vec3(0, 1, 0);
}

} // namespace

bool sweepRound(const Shape& mover, glm::vec3 motion, const Shape& target, SweepHit& hit) {
    float reach = mover.radius + target.radius;
    float t = 0.0f;
    for (int step = 0; step < kMaxSteps; ++step) {
        glm::vec3 offset = motion * t;
        ClosestPoints cp = closestCores(mover.translated(offset), target);
        float gap = cp.distance - reach;
        glm::vec3 n = cp.distance > 1e-6f
                          ? cp.normal
                          : crossingNormal(mover.translated(offset), target, motion);
        float approach = -glm::dot(motion, n);
        if (gap <= kTolerance) {
            // Sliding along the surface or not moving gives an approach of 0 and is no hit either.
            if (step == 0 && approach <= 0.0f) return false; // touching but leaving
            hit.fraction = t;
            hit.normal = n;
            hit.point = cp.onB + n * target.radius;
            hit.initiallyTouching = step == 0;
            return true;
        }
        // Also keeps the division below from a zero or negative divisor.
        if (approach <= 1e-9f) return false;
        // A gap of 1 closing at 4 per whole motion advances t by 0.25.
        t += gap / approach;
        if (t > 1.0f) return false;
    }
    // Grazing approach that has not converged: stop where we are, which is still clear.
    glm::vec3 offset = motion * t;
    ClosestPoints cp = closestCores(mover.translated(offset), target);
    hit.fraction = t;
    // The motion is not zero here, as each step needed a positive approach.
    hit.normal = cp.distance > 1e-6f ? cp.normal : -glm::normalize(motion);
    hit.point = cp.onB + hit.normal * target.radius;
    hit.initiallyTouching = false;
    return true;
}

} // namespace bf::phys

#include "platform/animation/TwoBoneIk.h"

#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "platform/core/Transform.h"

namespace bf {

namespace {
constexpr float kTiny = 1e-6f;

// The part of v across the unit direction u; zero when v lies along it.
Vec3 across(const Vec3& v, const Vec3& u) {
    return v - u * glm::dot(v, u);
}

// Turns the bone so that the world direction `from` (measured from `pivot`) points along `to`.
void turn(Transform& bone, const Vec3& from, const Vec3& to) {
    if (glm::length(from) < kTiny || glm::length(to) < kTiny) return;
    Quat q = glm::rotation(glm::normalize(from), glm::normalize(to));
    bone.setRotation(glm::normalize(q * bone.rotation()));
}
} // namespace

void solveTwoBone(Transform& upper, Transform& lower, Transform& end, const Vec3& target,
                  const Vec3& bendHint) {
    const Vec3 a = upper.position();
    const Vec3 b = lower.position();
    const Vec3 c = end.position();
    const float lenUpper = glm::length(b - a);
    const float lenLower = glm::length(c - b);
    const Vec3 toTarget = target - a;
    const float dist = glm::length(toTarget);
    if (lenUpper < kTiny || lenLower < kTiny || dist < kTiny) return;

    const Vec3 dir = toTarget / dist;
    const float reach = glm::clamp(dist, std::abs(lenUpper - lenLower), lenUpper + lenLower);

    // Bend side: where the middle joint already is, else the hint, else any perpendicular.
    Vec3 side = across(b - a, dir);
    if (glm::length(side) < 1e-4f * lenUpper) side = across(bendHint, dir);
    if (glm::length(side) < kTiny)
        side = across(std::abs(dir.y) < 0.9f ? kWorldUp : kWorldRight, dir);
    side = glm::normalize(side);

    // Law of cosines for the angle at the upper joint.
    float cosA =
        (lenUpper * lenUpper + reach * reach - lenLower * lenLower) / (2.0f * lenUpper * reach);
    cosA = glm::clamp(cosA, -1.0f, 1.0f);
    const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
    const Vec3 middle = a + dir * (lenUpper * cosA) + side * (lenUpper * sinA);

    turn(upper, b - a, middle - a);
    const Vec3 lowerAt = lower.position();
    const Vec3 endGoal = a + dir * reach;
    turn(lower, end.position() - lowerAt, endGoal - lowerAt);
}

} // namespace bf

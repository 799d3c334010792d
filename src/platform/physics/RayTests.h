#pragma once
#include "platform/physics/Shape.h"

// Ray against a single world shape. A ray whose origin lies inside a shape does not hit
// it, so casts from inside a volume see what lies beyond.

namespace bf::phys {

/// Where a ray first enters a shape.
struct RayShapeHit {
    float distance = 0.0f;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
};

/// The entry of the ray origin + t * direction (unit) into the shape, for t in [0, maxDistance].
bool rayShape(glm::vec3 origin, glm::vec3 direction, float maxDistance, const Shape& shape,
              RayShapeHit& hit);

/// The ray against a sphere; used by capsule caps as well.
bool raySphere(glm::vec3 origin, glm::vec3 direction, float maxDistance, glm::vec3 center,
               float radius, RayShapeHit& hit);

} // namespace bf::phys

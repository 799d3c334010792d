/*
 * Builds world shapes and computes their bounds and point containment. A sphere keeps both segment
 * ends at its centre, so it shares the capsule's path through aabbOf and containsPoint, while
 * boxes take a branch of their own.
 */
#include "platform/physics/Shape.h"

#include <algorithm>

namespace bf::phys {

Shape Shape::sphere(glm::vec3 c, float r) {
    Shape s;
    s.kind = ShapeKind::Sphere;
    s.radius = r;
    s.center = s.a = s.b = c;
    return s;
}

Shape Shape::capsule(glm::vec3 p0, glm::vec3 p1, float r) {
    Shape s;
    s.kind = ShapeKind::Capsule;
    s.radius = r;
    s.a = p0;
    s.b = p1;
    s.center = 0.5f * (p0 + p1);
    return s;
}

Shape Shape::capsule(glm::vec3 c, glm::vec3 axis, float radius, float height) {
    // A capsule shorter than its diameter is a sphere.
    float half = std::max(0.0f, 0.5f * height - radius);
    // Height 2 and radius 0.5 give half = 0.5: a segment of length 1 plus a cap radius at each
    // end.
    return capsule(c - axis * half, c + axis * half, radius);
}

Shape Shape::box(glm::vec3 c, glm::vec3 halfExtents, const glm::quat& rotation) {
    return box(c, halfExtents, glm::mat3_cast(rotation));
}

Shape Shape::box(glm::vec3 c, glm::vec3 halfExtents, const glm::mat3& axes) {
    Shape s;
    s.kind = ShapeKind::Box;
    s.center = s.a = s.b = c;
    // A negative half size would make containsPoint refuse every point and could turn the bounds
    // inside out.
    s.halfExtents = glm::abs(halfExtents);
    s.axes = axes;
    return s;
}

Shape Shape::translated(glm::vec3 offset) const {
    Shape s = *this;
    s.center += offset;
    s.a += offset;
    s.b += offset;
    return s;
}

Aabb aabbOf(const Shape& s) {
    if (s.kind == ShapeKind::Box) {
        const glm::mat3& m = s.axes;
        glm::vec3 e;
        // Each world axis sums the reach of the three box axes: a cube of half size 1 turned 45
        // degrees about y reaches 1.41 along x.
        for (int i = 0; i < 3; ++i)
            e[i] = std::abs(m[0][i]) * s.halfExtents.x + std::abs(m[1][i]) * s.halfExtents.y +
                   std::abs(m[2][i]) * s.halfExtents.z;
        return {s.center - e, s.center + e};
    }
    glm::vec3 r(s.radius);
    return {glm::min(s.a, s.b) - r, glm::max(s.a, s.b) + r};
}

bool containsPoint(const Shape& s, glm::vec3 p) {
    if (s.kind == ShapeKind::Box) {
        glm::vec3 local = glm::transpose(s.axes) * (p - s.center);
        return std::abs(local.x) <= s.halfExtents.x && std::abs(local.y) <= s.halfExtents.y &&
               std::abs(local.z) <= s.halfExtents.z;
    }
    glm::vec3 ab = s.b - s.a;
    float len2 = glm::dot(ab, ab);
    // A sphere's segment has no length; t = 0 avoids dividing by zero and measures from its
    // centre.
    float t = len2 > 0.0f ? std::clamp(glm::dot(p - s.a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    glm::vec3 d = p - (s.a + t * ab);
    return glm::dot(d, d) <= s.radius * s.radius;
}

} // namespace bf::phys

#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// World-space shapes of the collision kernel. Every shape is a convex "core" (a point, a
// segment or an oriented box) grown by a radius: a sphere is a point core, a capsule a
// segment core, a box has radius 0. All narrow-phase code works on cores and radii.

namespace bf::phys {

/// Component A (0, 1 or 2) of v, chosen at compile time: glm's operator[] is a switch under
/// GLM_FORCE_XYZW_ONLY, which keeps loops over it from being vectorised.
template <int A> float axisOf(const glm::vec3& v) {
    if constexpr (A == 0)
        return v.x;
    else if constexpr (A == 1)
        return v.y;
    else
        return v.z;
}

/// An axis-aligned box given by its corners.
struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    bool overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    bool contains(const Aabb& o) const {
        return min.x <= o.min.x && min.y <= o.min.y && min.z <= o.min.z && max.x >= o.max.x &&
               max.y >= o.max.y && max.z >= o.max.z;
    }
    /// Half the surface area; the cost measure of the tree.
    float halfArea() const {
        glm::vec3 e = max - min;
        return e.x * e.y + e.y * e.z + e.z * e.x;
    }
    Aabb grown(float margin) const { return {min - glm::vec3(margin), max + glm::vec3(margin)}; }
    static Aabb merged(const Aabb& a, const Aabb& b) {
        return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
    }
};

enum class ShapeKind : std::uint8_t { Sphere, Capsule, Box };

/// A collider's shape placed in the world.
struct Shape {
    ShapeKind kind = ShapeKind::Sphere;
    float radius = 0.0f;         // sphere and capsule
    glm::vec3 center{0.0f};      // every kind
    glm::vec3 a{0.0f}, b{0.0f};  // capsule segment ends; both equal center for a sphere
    glm::vec3 halfExtents{0.0f}; // box
    glm::mat3 axes{1.0f};        // box orientation: columns are its unit local axes

    /// A sphere of radius r around c.
    static Shape sphere(glm::vec3 c, float r);
    /// A capsule whose segment runs from p0 to p1, grown by r.
    static Shape capsule(glm::vec3 p0, glm::vec3 p1, float r);
    /// A capsule around c along the unit axis, of total length height (caps included).
    static Shape capsule(glm::vec3 c, glm::vec3 axis, float radius, float height);
    /// An oriented box: centre, half sizes along its local axes, orientation.
    static Shape box(glm::vec3 c, glm::vec3 halfExtents, const glm::quat& rotation);
    static Shape box(glm::vec3 c, glm::vec3 halfExtents, const glm::mat3& axes);

    bool isRound() const { return kind != ShapeKind::Box; }
    /// The same shape moved by an offset.
    Shape translated(glm::vec3 offset) const;
};

/// The tight world bounds of a shape.
Aabb aabbOf(const Shape& s);

/// Whether a point lies inside (or on) a shape.
bool containsPoint(const Shape& s, glm::vec3 p);

} // namespace bf::phys

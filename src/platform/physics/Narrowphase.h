#pragma once
#include "platform/physics/Shape.h"

// Exact pair tests between world shapes. Round shapes (spheres, capsules) reduce to
// closest points between their cores; a segment against a box is solved in closed form
// (the squared distance along the segment is a convex piecewise quadratic); two boxes use
// the separating-axis test over their 15 candidate axes.

namespace bf::phys {

/// Closest points of two cores and their distance (radii not applied).
struct ClosestPoints {
    glm::vec3 onA{0.0f};
    glm::vec3 onB{0.0f};
    float distance = 0.0f;
    glm::vec3 normal{0.0f}; // unit, from onB towards onA; zero when the cores meet
};

/// How two overlapping shapes interpenetrate. The normal points from b towards a: moving a
/// by normal * depth separates them.
struct Penetration {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float depth = 0.0f;
    glm::vec3 point{0.0f};
};

/// Closest points between segments p0-p1 and q0-q1 (either may be a point).
ClosestPoints closestSegmentSegment(glm::vec3 p0, glm::vec3 p1, glm::vec3 q0, glm::vec3 q1);

/// Closest points between segment p0-p1 and a box shape; distance 0 when they intersect.
ClosestPoints closestSegmentBox(glm::vec3 p0, glm::vec3 p1, const Shape& box);

/// Closest points between the core of a round shape and the core of any shape.
ClosestPoints closestCores(const Shape& round, const Shape& other);

/// Whether two shapes touch or overlap.
bool overlaps(const Shape& a, const Shape& b);

/// Whether two shapes overlap, and if so how deeply; see Penetration for the normal's sense.
bool penetration(const Shape& a, const Shape& b, Penetration& out);

/// Box against box by separating axes; fills out (when given) with the axis of least overlap.
bool boxBoxOverlap(const Shape& a, const Shape& b, Penetration* out);

} // namespace bf::phys

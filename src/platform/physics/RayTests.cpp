/*
 * Finds where a ray first enters a sphere, a capsule or an oriented box. rayShape picks the test
 * by kind and tries a capsule as a cylinder side and two spheres, each limited to the nearest
 * entry so far. Directions must be unit length, since t is reported as the distance. An origin
 * inside the shape gives no hit, and hit is written only on success.
 */
#include "platform/physics/RayTests.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace bf::phys {
namespace {

// Entry into the side of the finite cylinder around a-b (caps excluded).
bool rayCylinderSide(glm::vec3 origin, glm::vec3 dir, float maxDistance, glm::vec3 a, glm::vec3 b,
                     float radius, RayShapeHit& hit) {
    glm::vec3 axis = b - a;
    float length = glm::length(axis);
    if (length <= 1e-7f) return false;
    glm::vec3 u = axis / length;
    glm::vec3 w = origin - a;
    // Without their parts along the axis, ray and origin reduce to a line against a circle of this
    // radius.
    glm::vec3 dp = dir - glm::dot(dir, u) * u;
    glm::vec3 wp = w - glm::dot(w, u) * u;
    float qa = glm::dot(dp, dp);
    if (qa <= 1e-12f) return false; // parallel to the axis: only the caps can be hit
    float qb = glm::dot(wp, dp);
    float qc = glm::dot(wp, wp) - radius * radius;
    float disc = qb * qb - qa * qc;
    if (disc < 0.0f) return false;
    float t = (-qb - std::sqrt(disc)) / qa;
    // A negative t puts the entry behind the origin, which is also the case when the origin is
    // inside the cylinder.
    if (t < 0.0f || t > maxDistance) return false;
    float s = glm::dot(w + t * dir, u);
    // Past either end the caps decide, so the side gives no hit there.
    if (s < 0.0f || s > length) return false;
    hit.distance = t;
    hit.point = origin + t * dir;
    hit.normal = glm::normalize(hit.point - (a + s * u));
    return true;
}

bool rayBox(glm::vec3 origin, glm::vec3 dir, float maxDistance, const Shape& box,
            RayShapeHit& hit) {
    // The axes are orthonormal, so the transpose is the inverse and t is the same distance in box
    // space.
    glm::mat3 toLocal = glm::transpose(box.axes);
    glm::vec3 o = toLocal * (origin - box.center);
    glm::vec3 d = toLocal * dir;
    const glm::vec3& e = box.halfExtents;
    float tEnter = -INFINITY, tExit = INFINITY;
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: there is no crossing to divide for, and the ray is
        // between them all along or never.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -e[i] || o[i] > e[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float t1 = (-e[i] - o[i]) * inv;
        float t2 = (e[i] - o[i]) * inv;
        float sign = -1.0f; // entering through the -e face
        // From x = 3 towards -x with half size 1, t1 = 4 and t2 = 2: swapped, the ray enters at 2
        // through the +x face.
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = i;
            enterSign = sign;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    // tEnter is negative when the origin is inside the box or the box lies behind it.
    if (enterAxis < 0 || tEnter < 0.0f || tEnter > maxDistance) return false;
    hit.distance = tEnter;
    hit.point = origin + tEnter * dir;
    hit.normal = box.axes[enterAxis] * enterSign;
    return true;
}

} // namespace

bool raySphere(glm::vec3 origin, glm::vec3 dir, float maxDistance, glm::vec3 center, float radius,
               RayShapeHit& hit) {
    glm::vec3 m = origin - center;
    float b = glm::dot(m, dir);
    float c = glm::dot(m, m) - radius * radius;
    if (c <= 0.0f || b > 0.0f) return false; // inside, or pointing away
    // With a unit dir the quadratic's leading factor is 1: head on from 3 away at radius 1, b =
    // -3, c = 8, disc = 1 and t = 2.
    float disc = b * b - c;
    if (disc < 0.0f) return false;
    float t = -b - std::sqrt(disc);
    if (t < 0.0f) t = 0.0f;
    if (t > maxDistance) return false;
    hit.distance = t;
    hit.point = origin + t * dir;
    hit.normal = glm::normalize(hit.point - center);
    return true;
}

bool rayShape(glm::vec3 origin, glm::vec3 dir, float maxDistance, const Shape& shape,
              RayShapeHit& hit) {
    switch (shape.kind) {
    case ShapeKind::Box:
        return rayBox(origin, dir, maxDistance, shape, hit);
    case ShapeKind::Sphere:
        return raySphere(origin, dir, maxDistance, shape.center, shape.radius, hit);
    case ShapeKind::Capsule: {
        // A capsule is the union of a cylinder and two spheres; the first entry of the
        // union is the first entry of its parts.
        bool found = false;
        RayShapeHit part, best;
        float limit = maxDistance;
        if (rayCylinderSide(origin, dir, limit, shape.a, shape.b, shape.radius, part)) {
            best = part;
            limit = part.distance;
            found = true;
        }
        for (glm::vec3 cap : {shape.a, shape.b}) {
            if (raySphere(origin, dir, limit, cap, shape.radius, part)) {
                best = part;
                limit = part.distance;
                found = true;
            }
        }
        // Most rays miss; only a ray that enters a part can start inside the capsule.
        if (!found || containsPoint(shape, origin)) return false;
        hit = best;
        return true;
    }
    }
    return false;
}

} // namespace bf::phys

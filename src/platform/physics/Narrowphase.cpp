/*
 * Answers whether two shapes touch and which push parts them. overlaps() and penetration() choose
 * the test by shape kind, and both count exact contact as overlap. Pairs with a round shape first
 * find the closest points of the cores and only then bring in the radii; once the cores meet, that
 * gap has no direction, so a fallback picks the push axis. Box pairs compare projections axis by
 * axis instead. Nothing is kept between calls.
 */
#include "platform/physics/Narrowphase.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace bf::phys {
namespace {

constexpr float kTiny = 1e-12f;

// Half of d/dt of the squared distance from a + t*d to the box [-e, e].
float distanceSlope(glm::vec3 a, glm::vec3 d, glm::vec3 e, float t) {
    float g = 0.0f;
    for (int i = 0; i < 3; ++i) {
        float x = a[i] + t * d[i];
        if (x > e[i])
            g += d[i] * (x - e[i]);
        else if (x < -e[i])
            g += d[i] * (x + e[i]);
    }
    return g;
}

// The segment parameter closest to the box, in box space. The slope of the squared
// distance is continuous, non-decreasing and linear between the points where the segment
// crosses a face plane, so the root is found exactly by interpolating in one piece.
float closestParameterToBox(glm::vec3 a, glm::vec3 d, glm::vec3 e) {
    float g0 = distanceSlope(a, d, e, 0.0f);
    // Convexity makes the end slopes decisive: one that is not falling at the start puts the
    // minimum at 0, also for a segment that starts inside the box.
    if (g0 >= 0.0f) return 0.0f;
    float g1 = distanceSlope(a, d, e, 1.0f);
    if (g1 <= 0.0f) return 1.0f;
    float breaks[6];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: no crossing to find, and d[i] would divide by zero.
        if (d[i] == 0.0f) continue;
        for (float face : {-e[i], e[i]}) {
            float t = (face - a[i]) / d[i];
            if (t > 0.0f && t < 1.0f) breaks[count++] = t;
        }
    }
    std::sort(breaks, breaks + count);
    float lo = 0.0f, glo = g0;
    // glo is negative on entering each piece, so the first end with a non-negative slope brackets
    // the root. With a.x = -3, d.x = 8, e.x = 1 and a and d zero on the other axes, the breaks are
    // 0.25 and 0.5; the slope rises from -16 to 0 at 0.25, which is returned: the point where the
    // segment enters the box.
    for (int k = 0; k <= count; ++k) {
        float hi = k < count ? breaks[k] : 1.0f;
        float ghi = k < count ? distanceSlope(a, d, e, hi) : g1;
        if (ghi >= 0.0f) {
            float span = ghi - glo;
            return span > 0.0f ? lo + (hi - lo) * (-glo / span) : lo;
        }
        lo = hi;
        glo = ghi;
    }
    return 1.0f;
}

glm::vec3 anyPerpendicular(glm::vec3 v) {
    // v must be of unit length. The axis crossed with it must not be close to it, or the product
    // would vanish: if |x| is 0.577 or more, |y| is at most about 0.82, so y will do.
    glm::vec3 other = std::abs(v.x) < 0.577f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    return glm::normalize(glm::cross(v, other));
}

// Interval of a box projected on a unit axis, relative to the box centre.
float boxProjectedRadius(const Shape& box, glm::vec3 axis) {
    return box.halfExtents.x * std::abs(glm::dot(box.axes[0], axis)) +
           box.halfExtents.y * std::abs(glm::dot(box.axes[1], axis)) +
           box.halfExtents.z * std::abs(glm::dot(box.axes[2], axis));
}

// A round shape whose core touches or enters a box: the least push over the candidate
// axes (the box faces, and for a segment its direction crossed with the box axes).
Penetration roundInsideBox(const Shape& round, const Shape& box) {
    glm::vec3 candidates[6];
    int count = 0;
    for (int i = 0; i < 3; ++i)
        candidates[count++] = box.axes[i];
    glm::vec3 seg = round.b - round.a;
    if (glm::dot(seg, seg) > 1e-10f) {
        for (int i = 0; i < 3; ++i) {
            glm::vec3 c = glm::cross(seg, box.axes[i]);
            float len = glm::length(c);
            // The ratio of the two lengths is the sine of the angle to the box axis; a nearly
            // parallel pair would normalize to noise.
            if (len > 1e-4f * glm::length(seg)) candidates[count++] = c / len;
        }
    }
    Penetration best;
    best.depth = INFINITY;
    for (int k = 0; k < count; ++k) {
        glm::vec3 axis = candidates[k];
        float c = glm::dot(box.center, axis);
        float r = boxProjectedRadius(box, axis);
        float pa = glm::dot(round.a, axis), pb = glm::dot(round.b, axis);
        float lo = std::min(pa, pb), hi = std::max(pa, pb);
        // With the box spanning -1 to 1 and a core point at 0.8, up is 0.2 and down is 1.8, so the
        // push is 0.2 along +axis.
        float up = (c + r) - lo;   // push along +axis
        float down = hi - (c - r); // push along -axis
        float push = std::min(up, down);
        // Prefer face axes on ties so resting contacts get clean normals.
        if (push < best.depth - (k < 3 ? 0.0f : 1e-5f)) {
            best.depth = push;
            best.normal = up <= down ? axis : -axis;
        }
    }
    // The radius lengthens the push equally on every unit axis, so it cannot change the choice and
    // is added once.
    best.depth += round.radius;
    glm::vec3 deepest =
        glm::dot(round.a, best.normal) < glm::dot(round.b, best.normal) ? round.a : round.b;
    best.point = deepest - best.normal * round.radius;
    return best;
}

bool roundRoundPenetration(const Shape& a, const Shape& b, Penetration& out) {
    ClosestPoints cp = closestSegmentSegment(a.a, a.b, b.a, b.b);
    float reach = a.radius + b.radius;
    if (cp.distance > reach) return false;
    if (cp.distance > 1e-6f) {
        out.normal = cp.normal;
    } else {
        // Cores cross: push across both segments, away from b's centre.
        glm::vec3 da = a.b - a.a, db = b.b - b.a;
        glm::vec3 n = glm::cross(da, db);
        // Parallel cores, or a core that is a point, have no usable cross product; a perpendicular
        // to the longer core serves instead, and straight up when both are points.
        if (glm::dot(n, n) < 1e-10f) {
            glm::vec3 along = glm::dot(da, da) > glm::dot(db, db) ? da : db;
            n = glm::dot(along, along) > 1e-10f ? anyPerpendicular(glm::normalize(along))
                                                : glm::vec3(0, 1, 0);
        }
        n = glm::normalize(n);
        if (glm::dot(n, a.center - b.center) < 0.0f) n = -n;
        out.normal = n;
    }
    out.depth = reach - cp.distance;
    out.point = cp.onB + out.normal * b.radius;
    return true;
}

bool roundBoxPenetration(const Shape& round, const Shape& box, Penetration& out) {
    ClosestPoints cp = closestSegmentBox(round.a, round.b, box);
    if (cp.distance > round.radius) return false;
    // With the core outside, the shortest gap is also the push direction; a core at or inside the
    // surface leaves no usable gap and goes to roundInsideBox().
    if (cp.distance > 1e-6f) {
        out.normal = cp.normal;
        out.depth = round.radius - cp.distance;
        out.point = cp.onB;
        return true;
    }
    out = roundInsideBox(round, box);
    return true;
}

} // namespace

ClosestPoints closestSegmentSegment(glm::vec3 p0, glm::vec3 p1, glm::vec3 q0, glm::vec3 q1) {
    glm::vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    // a and e are squared lengths, so a segment shorter than about 1e-6 counts as a point and its
    // length is never divided by.
    if (a <= kTiny && e <= kTiny) {
        s = t = 0.0f;
    } else if (a <= kTiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;
            // Near-parallel segments: any s gives a correct distance; 0 keeps it stable.
            s = denom > 1e-6f * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            // The best t for the chosen s. When it falls off the second segment, t is pinned to
            // that end and s solved again for it, since the old s belonged to the unpinned t.
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    ClosestPoints out;
    out.onA = p0 + d1 * s;
    out.onB = q0 + d2 * t;
    glm::vec3 gap = out.onA - out.onB;
    out.distance = glm::length(gap);
    if (out.distance > 0.0f) out.normal = gap / out.distance;
    return out;
}

ClosestPoints closestSegmentBox(glm::vec3 p0, glm::vec3 p1, const Shape& box) {
    // The transpose undoes the rotation only because the axes are orthonormal; t then means the
    // same point in both spaces.
    glm::mat3 toLocal = glm::transpose(box.axes);
    glm::vec3 a = toLocal * (p0 - box.center);
    glm::vec3 d = toLocal * (p1 - p0);
    glm::vec3 e = box.halfExtents;
    float t = closestParameterToBox(a, d, e);
    glm::vec3 p = a + t * d;
    glm::vec3 q = glm::clamp(p, -e, e);
    ClosestPoints out;
    out.onA = p0 + t * (p1 - p0);
    out.onB = box.center + box.axes * q;
    // Taken in box space, where the gap is not swamped by the size of world coordinates.
    glm::vec3 gap = p - q;
    out.distance = glm::length(gap);
    if (out.distance > 0.0f) out.normal = box.axes * (gap / out.distance);
    return out;
}

ClosestPoints closestCores(const Shape& round, const Shape& other) {
    if (other.kind == ShapeKind::Box) return closestSegmentBox(round.a, round.b, other);
    return closestSegmentSegment(round.a, round.b, other.a, other.b);
}

bool boxBoxOverlap(const Shape& A, const Shape& B, Penetration* out) {
    // Everything in A's frame: R[i][j] = A_i . B_j.
    float R[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(A.axes[i], B.axes[j]);
            absR[i][j] = std::abs(R[i][j]);
        }
    glm::vec3 dw = B.center - A.center;
    glm::vec3 t(glm::dot(dw, A.axes[0]), glm::dot(dw, A.axes[1]), glm::dot(dw, A.axes[2]));
    const glm::vec3& ea = A.halfExtents;
    const glm::vec3& eb = B.halfExtents;

    float bestDepth = INFINITY;
    glm::vec3 bestAxis(0, 1, 0);
    float bestSign = 1.0f;
    auto consider = [&](float overlap, float length, float signedDist, glm::vec3 axis, float bias) {
        float depth = overlap / length;
        // Depths are compared per unit of axis length. The bias lets an edge axis win only by more
        // than 1e-4, so near ties stay with a face.
        if (depth < bestDepth - bias) {
            bestDepth = depth;
            bestAxis = axis / length;
            bestSign = signedDist > 0.0f ? -1.0f : 1.0f; // normal from B to A
        }
    };

    for (int i = 0; i < 3; ++i) {
        float ra = ea[i];
        float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        float overlap = ra + rb - std::abs(t[i]);
        // One separating axis settles it, before anything is written to out. Half sizes of 1 with
        // centres 1.5 apart overlap by 0.5; exactly 2 apart gives 0, which still counts as
        // touching.
        if (overlap < 0.0f) return false;
        if (out) consider(overlap, 1.0f, t[i], A.axes[i], 0.0f);
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        float rb = eb[j];
        float d = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        float overlap = ra + rb - std::abs(d);
        if (overlap < 0.0f) return false;
        if (out) consider(overlap, 1.0f, d, B.axes[j], 0.0f);
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            float length2 = 1.0f - R[i][j] * R[i][j];
            // Parallel edges give no axis of their own; the face axes cover them.
            if (length2 < 1e-8f) continue;
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // An edge is perpendicular to its own cross product, so edge i of A and edge j of B
            // add nothing. These radii and d share the scale of the unnormalized axis, so the sign
            // test needs no square root.
            float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            float d = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            float overlap = ra + rb - std::abs(d);
            if (overlap < 0.0f) return false;
            if (out) {
                glm::vec3 axis = glm::cross(A.axes[i], B.axes[j]); // length sqrt(length2)
                consider(overlap, std::sqrt(length2), d, axis, 1e-4f);
            }
        }
    }
    if (out) {
        glm::vec3 n = bestAxis * bestSign;
        out->normal = n;
        out->depth = bestDepth;
        // B's corner furthest towards A stands for the contact.
        glm::vec3 p = B.center;
        for (int k = 0; k < 3; ++k)
            p += B.axes[k] * (glm::dot(B.axes[k], n) >= 0.0f ? eb[k] : -eb[k]);
        out->point = p;
    }
    return true;
}

bool overlaps(const Shape& a, const Shape& b) {
    if (a.isRound() && b.isRound()) {
        ClosestPoints cp = closestSegmentSegment(a.a, a.b, b.a, b.b);
        return cp.distance <= a.radius + b.radius;
    }
    if (a.isRound()) return closestSegmentBox(a.a, a.b, b).distance <= a.radius;
    if (b.isRound()) return closestSegmentBox(b.a, b.b, a).distance <= b.radius;
    return boxBoxOverlap(a, b, nullptr);
}

// out is left untouched when the result is false.
bool penetration(const Shape& a, const Shape& b, Penetration& out) {
    if (a.isRound() && b.isRound()) return roundRoundPenetration(a, b, out);
    if (a.isRound()) return roundBoxPenetration(a, b, out);
    if (b.isRound()) {
        if (!roundBoxPenetration(b, a, out)) return false;
        // The helper took b as its round shape, so its normal points from a to b and has to be
        // turned round.
        out.normal = -out.normal;
        return true;
    }
    return boxBoxOverlap(a, b, &out);
}

} // namespace bf::phys

#include "platform/physics/CapsuleMotion.h"

#include "platform/physics/Narrowphase.h"
#include "platform/physics/Sweep.h"

#include <algorithm>
#include <cmath>

namespace bf::phys {
namespace {

constexpr glm::vec3 kUp(0.0f, 1.0f, 0.0f);
constexpr float kMinMove = 1e-6f;
constexpr float kBelowY = 0.01f; // a contact normal rising at least this much is underfoot

enum class Pass { Up, Side, Down };

struct Candidate {
    ProxyId id;
    std::uint32_t key;
    const Shape* shape;
    Aabb bounds;
};

struct Hit {
    float fraction = 1.0f;
    std::size_t candidate = 0;
    glm::vec3 normal{0.0f};
    glm::vec3 point{0.0f};
    bool walkableSlope = false; // the contact normal is gentle enough to stand on
    bool walkableEdge = false;  // an edge or corner of a box face that can be stood on
};

// Least rise of the contact normal for standing on an edge; below it the capsule rolls off.
constexpr float kEdgeMinY = 0.3f;

// Whether the capsule touches a box edge or corner it could stand on. There the contact
// normal leans between the faces that meet, and the capsule stands on the edge when one of
// those faces is gentle enough (the top of a step), however the normal leans.
bool walkableEdge(const Shape& target, glm::vec3 point, glm::vec3 normal, float cosLimit) {
    if (target.kind != ShapeKind::Box || normal.y < kEdgeMinY) return false;
    glm::vec3 local = glm::transpose(target.axes) * (point - target.center);
    for (int i = 0; i < 3; ++i) {
        float e = target.halfExtents[i];
        if (std::abs(local[i]) < e - 1e-3f * std::max(e, 1.0f)) continue;
        glm::vec3 face = target.axes[i] * (local[i] > 0.0f ? 1.0f : -1.0f);
        if (face.y >= cosLimit) return true;
    }
    return false;
}

struct SlideResult {
    bool hit = false;
    bool walkable = false; // of the first contact
};

class Mover {
  public:
    Mover(const CollisionWorld& world, const CapsuleMoveSettings& s, const CapsuleSelf& self)
        : world_(world), s_(s), self_(self),
          cosLimit_(std::cos(glm::radians(std::clamp(s.slopeLimit, 0.0f, 90.0f)))) {}

    void gather(glm::vec3 center, glm::vec3 displacement) {
        float reach = glm::length(displacement) + s_.stepOffset + 4.0f * s_.skin + 1e-3f;
        Aabb box = aabbOf(solid(center)).grown(reach);
        world_.queryAabb(box, [&](ProxyId id) {
            const ProxyDesc& d = world_.desc(id);
            if (d.trigger || d.owner == self_.owner || world_.isIgnored(self_.key, d.key))
                return true;
            candidates_.push_back({id, d.key, &d.shape, world_.bounds(id)});
            return true;
        });
        // Sorted by key so ties between equally near surfaces resolve the same every run.
        std::sort(candidates_.begin(), candidates_.end(),
                  [](const Candidate& a, const Candidate& b) { return a.key < b.key; });
    }

    // Pushes the capsule out of anything it was left inside (something moved into it).
    glm::vec3 depenetrate(glm::vec3 center) const {
        for (int round = 0; round < 3; ++round) {
            bool moved = false;
            for (const Candidate& c : candidates_) {
                Penetration p;
                if (penetration(solid(center), *c.shape, p) && p.depth > 1e-5f) {
                    center += p.normal * (p.depth + 0.5f * s_.skin);
                    moved = true;
                }
            }
            if (!moved) break;
        }
        return center;
    }

    void beginAttempt() {
        result = {};
        contacts.clear();
    }

    // The up, sideways and down passes of one attempt; returns whether the down pass ended
    // on a surface that cannot be stood on.
    bool runPasses(glm::vec3& center, glm::vec3 displacement, float stepOffset) {
        glm::vec3 horizontal(displacement.x, 0.0f, displacement.z);
        float rise = std::max(displacement.y, 0.0f);
        float fall = std::max(-displacement.y, 0.0f);
        float startY = center.y;
        stepTop_ = startY - 0.5f * s_.height + s_.stepOffset + s_.skin;
        if (rise + stepOffset > 0.0f) slide(center, kUp * (rise + stepOffset), Pass::Up);
        // A low ceiling limits the step taken, and so how far we come down again.
        float stepTaken = std::clamp(center.y - startY - rise, 0.0f, stepOffset);
        if (glm::length(horizontal) > kMinMove) slide(center, horizontal, Pass::Side);
        if (stepTaken + fall <= 0.0f) return false;
        SlideResult land = slide(center, -kUp * (stepTaken + fall), Pass::Down);
        return land.hit && !land.walkable;
    }

    bool touchingBelow(glm::vec3 center) const {
        Hit hit;
        return sweep(center, glm::vec3(0.0f, -2.0f * s_.skin, 0.0f), hit) && hit.normal.y > kBelowY;
    }

    CapsuleMoveResult result;
    std::vector<CapsuleContact> contacts; // one per proxy, in the order first touched

  private:
    Shape solid(glm::vec3 center) const {
        return Shape::capsule(center, kUp, s_.radius, s_.height);
    }
    Shape inflated(glm::vec3 center) const {
        return Shape::capsule(center, kUp, s_.radius + s_.skin, s_.height + 2.0f * s_.skin);
    }

    // Slides the capsule along `motion`, a few contacts deep.
    SlideResult slide(glm::vec3& center, glm::vec3 motion, Pass pass) {
        SlideResult out;
        glm::vec3 original = motion;
        glm::vec3 planes[3];
        int planeCount = 0;
        for (int i = 0; i < s_.maxIterations; ++i) {
            if (glm::length(motion) < kMinMove) break;
            Hit hit;
            if (!sweep(center, motion, hit)) {
                center += motion;
                break;
            }
            center += motion * hit.fraction;
            record(hit, pass);
            // Sideways, a gentle surface touched above the step height is a ledge, not
            // ground: the round bottom would otherwise ride up any low edge. Edges count as
            // ground only up to the step height in every pass.
            bool belowStep = hit.point.y <= stepTop_;
            bool walkable = (hit.walkableSlope && (pass != Pass::Side || belowStep)) ||
                            (hit.walkableEdge && belowStep);
            if (i == 0) out = {true, walkable};
            if (pass == Pass::Down && walkable) break; // landed: no sliding down gentle ground
            glm::vec3 n = hit.normal;
            if (pass == Pass::Side && !walkable && n.y > 0.0f) {
                // Too steep to climb: block like a vertical wall.
                glm::vec3 flat(n.x, 0.0f, n.z);
                if (glm::length(flat) > 1e-4f) n = glm::normalize(flat);
            }
            motion *= 1.0f - hit.fraction;
            motion -= glm::dot(motion, n) * n;
            for (int k = 0; k < planeCount; ++k) {
                if (glm::dot(motion, planes[k]) >= -1e-6f) continue;
                // Blocked by two planes: follow their crease, or stop in a corner.
                glm::vec3 crease = glm::cross(planes[k], n);
                float len = glm::length(crease);
                motion =
                    len > 1e-4f ? crease / len * glm::dot(motion, crease / len) : glm::vec3(0.0f);
                break;
            }
            if (glm::dot(motion, original) <= 0.0f) break; // never slide back
            if (planeCount < 3) planes[planeCount++] = n;
        }
        return out;
    }

    bool sweep(glm::vec3 center, glm::vec3 motion, Hit& best) const {
        Shape mover = inflated(center);
        Aabb start = aabbOf(mover);
        Aabb swept = Aabb::merged(start, {start.min + motion, start.max + motion});
        bool found = false;
        for (std::size_t i = 0; i < candidates_.size(); ++i) {
            const Candidate& c = candidates_[i];
            if (!c.bounds.overlaps(swept)) continue;
            SweepHit h;
            if (!sweepRound(mover, motion, *c.shape, h)) continue;
            if (found && h.fraction >= best.fraction) continue;
            found = true;
            best.fraction = h.fraction;
            best.candidate = i;
            best.normal = h.normal;
            best.point = h.point;
        }
        if (found) {
            const Candidate& c = candidates_[best.candidate];
            best.walkableSlope = best.normal.y >= cosLimit_;
            best.walkableEdge = walkableEdge(*c.shape, best.point, best.normal, cosLimit_);
        }
        return found;
    }

    void record(const Hit& hit, Pass pass) {
        if (hit.normal.y > kBelowY) result.grounded = true;
        if (hit.normal.y < -kBelowY && pass != Pass::Down) result.above = true;
        if (std::abs(hit.normal.y) <= 0.7f) result.sides = true;
        ProxyId id = candidates_[hit.candidate].id;
        for (const CapsuleContact& c : contacts)
            if (c.proxy == id) return;
        contacts.push_back({id, hit.point, hit.normal});
    }

    const CollisionWorld& world_;
    const CapsuleMoveSettings& s_;
    const CapsuleSelf& self_;
    float cosLimit_;
    float stepTop_ = 0.0f; // highest contact that still counts as ground sideways
    std::vector<Candidate> candidates_;
};

} // namespace

CapsuleMoveResult moveCapsule(const CollisionWorld& world, glm::vec3 center, glm::vec3 displacement,
                              const CapsuleMoveSettings& settings, const CapsuleSelf& self,
                              std::vector<CapsuleContact>& contacts) {
    Mover m(world, settings, self);
    m.gather(center, displacement);
    center = m.depenetrate(center);

    glm::vec3 horizontal(displacement.x, 0.0f, displacement.z);
    bool stepping =
        settings.stepOffset > 0.0f && self.wasGrounded && glm::length(horizontal) > kMinMove;
    m.beginAttempt();
    glm::vec3 end = center;
    bool landedSteep = m.runPasses(end, displacement, stepping ? settings.stepOffset : 0.0f);
    if (stepping && landedSteep) {
        // The step put us on a surface too steep to stand on: move again without it.
        m.beginAttempt();
        end = center;
        m.runPasses(end, displacement, 0.0f);
    }
    m.result.center = end;
    if (!m.result.grounded) m.result.grounded = m.touchingBelow(end);
    contacts.insert(contacts.end(), m.contacts.begin(), m.contacts.end());
    return m.result;
}

} // namespace bf::phys

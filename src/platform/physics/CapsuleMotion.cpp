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
};

class Mover {
public:
    Mover(const CollisionWorld& world, const CapsuleMoveSettings& s, const CapsuleSelf& self,
          std::vector<CapsuleContact>& contacts)
        : world_(world), s_(s), self_(self), contacts_(contacts),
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

    glm::vec3 depenetrate(glm::vec3 center) {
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

    // Slides the capsule along `motion`; returns the normal of the first contact (or zero).
    glm::vec3 slide(glm::vec3& center, glm::vec3 motion, Pass pass) {
        glm::vec3 original = motion;
        glm::vec3 planes[3];
        int planeCount = 0;
        glm::vec3 first(0.0f);
        for (int i = 0; i < s_.maxIterations; ++i) {
            if (glm::length(motion) < kMinMove) break;
            Hit hit;
            if (!sweep(center, motion, hit)) {
                center += motion;
                break;
            }
            center += motion * hit.fraction;
            record(hit, pass);
            if (planeCount == 0 && i == 0) first = hit.normal;
            glm::vec3 n = hit.normal;
            bool walkable = n.y >= cosLimit_;
            if (pass == Pass::Down && walkable) break; // landed: no sliding down gentle ground
            if (pass == Pass::Side && !walkable && n.y > 0.0f) {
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
                motion = len > 1e-4f ? crease / len * glm::dot(motion, crease / len)
                                     : glm::vec3(0.0f);
                break;
            }
            if (glm::dot(motion, original) <= 0.0f) break; // never slide back
            if (planeCount < 3) planes[planeCount++] = n;
        }
        return first;
    }

    bool touchingBelow(glm::vec3 center) {
        Hit hit;
        return sweep(center, glm::vec3(0.0f, -2.0f * s_.skin, 0.0f), hit) &&
               hit.normal.y > kBelowY;
    }

    CapsuleMoveResult result;
    std::vector<CapsuleContact> pending;

private:
    Shape solid(glm::vec3 center) const {
        return Shape::capsule(center, kUp, s_.radius, s_.height);
    }
    Shape inflated(glm::vec3 center) const {
        return Shape::capsule(center, kUp, s_.radius + s_.skin, s_.height + 2.0f * s_.skin);
    }

    bool sweep(glm::vec3 center, glm::vec3 motion, Hit& best) {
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
        return found;
    }

    void record(const Hit& hit, Pass pass) {
        if (hit.normal.y > kBelowY) result.grounded = true;
        if (hit.normal.y < -kBelowY && pass != Pass::Down) result.above = true;
        if (std::abs(hit.normal.y) <= 0.7f) result.sides = true;
        ProxyId id = candidates_[hit.candidate].id;
        for (const CapsuleContact& c : pending)
            if (c.proxy == id) return;
        pending.push_back({id, hit.point, hit.normal});
    }

    const CollisionWorld& world_;
    const CapsuleMoveSettings& s_;
    const CapsuleSelf& self_;
    std::vector<CapsuleContact>& contacts_;
    float cosLimit_;
    std::vector<Candidate> candidates_;

public:
    float cosLimit() const { return cosLimit_; }
    void flush() { contacts_.insert(contacts_.end(), pending.begin(), pending.end()); }
};

struct PassResult {
    glm::vec3 center;
    glm::vec3 landNormal;
};

PassResult runPasses(Mover& m, glm::vec3 center, glm::vec3 displacement, float stepOffset) {
    glm::vec3 horizontal(displacement.x, 0.0f, displacement.z);
    float rise = std::max(displacement.y, 0.0f);
    float fall = std::max(-displacement.y, 0.0f);
    float startY = center.y;
    if (rise + stepOffset > 0.0f) m.slide(center, kUp * (rise + stepOffset), Pass::Up);
    // A low ceiling limits the step taken, and so how far we come down again.
    float stepTaken = std::clamp(center.y - startY - rise, 0.0f, stepOffset);
    if (glm::length(horizontal) > kMinMove) m.slide(center, horizontal, Pass::Side);
    glm::vec3 land(0.0f);
    if (stepTaken + fall > 0.0f) land = m.slide(center, -kUp * (stepTaken + fall), Pass::Down);
    return {center, land};
}

} // namespace

CapsuleMoveResult moveCapsule(const CollisionWorld& world, glm::vec3 center,
                              glm::vec3 displacement, const CapsuleMoveSettings& settings,
                              const CapsuleSelf& self, std::vector<CapsuleContact>& contacts) {
    Mover m(world, settings, self, contacts);
    m.gather(center, displacement);
    center = m.depenetrate(center);

    glm::vec3 horizontal(displacement.x, 0.0f, displacement.z);
    bool stepping = settings.stepOffset > 0.0f && self.wasGrounded &&
                    glm::length(horizontal) > kMinMove;
    PassResult r = runPasses(m, center, displacement, stepping ? settings.stepOffset : 0.0f);
    bool landedSteep = glm::length(r.landNormal) > 0.0f && r.landNormal.y < m.cosLimit();
    if (stepping && landedSteep) {
        // The step put us on a surface too steep to stand on: move again without it.
        m.result = {};
        m.pending.clear();
        r = runPasses(m, center, displacement, 0.0f);
    }
    m.result.center = r.center;
    if (!m.result.grounded) m.result.grounded = m.touchingBelow(r.center);
    m.flush();
    return m.result;
}

} // namespace bf::phys

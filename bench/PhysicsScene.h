/*
 * Builds one random yard of shapes as plain data and hands it to two collision engines. makeScene
 * fills a vector of Thing, and addThings and BulletScene turn that vector into proxies and Bullet
 * objects in the same order, so one index names the same thing on both sides. For each step a
 * caller runs advance on the movers, copies each new pose across with place, then calls step.
 */
#pragma once
// The physics benchmarks' shared yard: 10k static colliders and 2k movers of random shapes,
// and the same scene in Bullet's collision world, so both sides do equal work.
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "platform/physics/CollisionWorld.h"
#include "platform/physics/PhysicsWorld.h"

namespace bf::benchscene {

using phys::Shape;
using phys::ShapeKind;

inline constexpr float kExtent = 100.0f; // the scene spans -100..100 in x and z
inline constexpr float kHeight = 20.0f;  // and 0..20 in y
inline constexpr float kStep = 0.02f;

// The shape already holds its geometry in world space; the rotation is kept beside it because
// Bullet and the scene objects need a pose. advance never turns a thing, so the two stay in
// agreement.
struct Thing {
    Shape shape;
    glm::quat rotation{1, 0, 0, 0};
    bool trigger = false;
    bool mover = false;
    glm::vec3 velocity{0.0f};
};

inline Shape makeShape(int kind, glm::vec3 c, glm::quat q, std::mt19937& rng) {
    std::uniform_real_distribution<float> size(0.25f, 1.25f);
    switch (kind) {
    case 0:
        return Shape::box(c, {size(rng), size(rng), size(rng)}, q);
    case 1:
        return Shape::sphere(c, size(rng));
    default: {
        // The radius falls in 0.125 to 0.625 and the length is the diameter plus at least 0.5.
        // Draws of 1.0 and 0.5 give a radius of 0.5 and a length of 2.0.
        float r = 0.5f * size(rng);
        return Shape::capsule(c, q * glm::vec3(0, 1, 0), r, 2.0f * r + 2.0f * size(rng));
    }
    }
}

// 10k static colliders (30% triggers) and 2k movers (20% triggers) with velocities.
inline std::vector<Thing> makeScene(int statics, int movers, unsigned seed,
                                    float extent = kExtent) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> xz(-extent, extent), y(0.0f, kHeight), u(0, 1);
    std::normal_distribution<float> n(0.0f, 1.0f);
    std::vector<Thing> things;
    for (int i = 0; i < statics + movers; ++i) {
        Thing t;
        // Statics come first and movers after them; callers rely on this when they reach a mover
        // as statics + i.
        t.mover = i >= statics;
        t.trigger = u(rng) < (t.mover ? 0.2f : 0.3f);
        // Four normal draws, normalized, spread the rotations evenly, which uniform draws would
        // not.
        t.rotation = glm::normalize(glm::quat(n(rng), n(rng), n(rng), n(rng)));
        t.shape = makeShape(i % 3, {xz(rng), y(rng), xz(rng)}, t.rotation, rng);
        if (t.mover) {
            // The flattened y keeps movers mostly level in a yard that is wide but low. Speeds run
            // from 3 to 8 units a second.
            glm::vec3 dir = glm::normalize(glm::vec3(n(rng), 0.3f * n(rng), n(rng)));
            t.velocity = dir * (3.0f + 5.0f * u(rng));
        }
        things.push_back(t);
    }
    return things;
}

// Straight motion, bouncing off the scene's bounds.
inline void advance(Thing& t, float extent = kExtent) {
    // The bound is tested on the next position, and the flipped velocity is then used for the move
    // itself, so a centre that starts inside stays inside. At x = 99.9 and 8 units a second the
    // next x would be 100.06, so the velocity flips and the centre goes to 99.74.
    glm::vec3 c = t.shape.center + t.velocity * kStep;
    for (int a = 0; a < 3; ++a) {
        float lo = a == 1 ? 0.0f : -extent, hi = a == 1 ? kHeight : extent;
        if (c[a] < lo || c[a] > hi) t.velocity[a] = -t.velocity[a];
    }
    t.shape = t.shape.translated(t.velocity * kStep);
}

// Pair filters that let Bullet's broad phase keep only the pairs we track: one trigger,
// one mover. Groups: static solid, static trigger, mover solid, mover trigger.
inline constexpr int kStaticSolid = 1, kStaticTrigger = 2, kMoverSolid = 4, kMoverTrigger = 8;
inline int groupOf(const Thing& t) {
    return t.mover ? (t.trigger ? kMoverTrigger : kMoverSolid)
                   : (t.trigger ? kStaticTrigger : kStaticSolid);
}
// Bullet keeps a pair when each side's group is in the other's mask, so the masks must stay
// symmetric. A solid mover (4) has mask 2 | 8 = 10, which lacks 1 and 4: it meets triggers but no
// solids.
inline int maskOf(int group) {
    switch (group) {
    case kStaticSolid:
        return kMoverTrigger;
    case kStaticTrigger:
        return kMoverSolid | kMoverTrigger;
    case kMoverSolid:
        return kStaticTrigger | kMoverTrigger;
    default:
        return kStaticSolid | kStaticTrigger | kMoverSolid | kMoverTrigger;
    }
}

class BulletScene {
  public:
    // With trigger filters the broad phase keeps only the pairs we track; without, each
    // object goes in the group `rayGroup` gives it (default: Bullet's default group), for
    // ray tests that filter by group.
    BulletScene(const std::vector<Thing>& things, bool triggerFilters,
                const std::function<int(std::size_t)>& rayGroup = {})
        : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {
        // Bullet then refreshes the bounds of active objects rather than of all objects on each
        // pass.
        world_.setForceUpdateAllAabbs(false);
        for (std::size_t index = 0; index < things.size(); ++index) {
            const Thing& t = things[index];
            std::unique_ptr<btCollisionShape> shape;
            const Shape& s = t.shape;
            if (s.kind == ShapeKind::Box) {
                shape = std::make_unique<btBoxShape>(
                    btVector3(s.halfExtents.x, s.halfExtents.y, s.halfExtents.z));
                // Bullet gives boxes a collision margin by default; zero keeps it out of the
                // comparison.
                shape->setMargin(0.0f);
            } else if (s.kind == ShapeKind::Sphere) {
                shape = std::make_unique<btSphereShape>(s.radius);
            } else {
                // Bullet's capsule lies along local y, as makeShape's does, and its height is the
                // distance between the cap centres, without the caps.
                shape = std::make_unique<btCapsuleShape>(s.radius, glm::length(s.b - s.a));
            }
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shape.get());
            object->setWorldTransform(transformOf(t));
            if (!t.mover) object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            // The flag is or-ed in so that a static trigger stays static.
            if (t.trigger)
                object->setCollisionFlags(object->getCollisionFlags() |
                                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
            // triggerFilters wins if a rayGroup is passed as well.
            if (triggerFilters) {
                int group = groupOf(t);
                world_.addCollisionObject(object.get(), group, maskOf(group));
            } else if (rayGroup) {
                world_.addCollisionObject(object.get(), rayGroup(index), -1);
            } else {
                world_.addCollisionObject(object.get());
            }
            shapes_.push_back(std::move(shape));
            objects_.push_back(std::move(object));
        }
        // The first pass finds all the starting pairs, so a later timed step does not pay for
        // them.
        world_.performDiscreteCollisionDetection();
    }
    // objects_ is destroyed before world_, so the objects must leave the world while they still
    // exist.
    ~BulletScene() {
        for (auto& o : objects_)
            world_.removeCollisionObject(o.get());
    }
    static btTransform transformOf(const Thing& t) {
        const glm::quat& q = t.rotation;
        glm::vec3 c = t.shape.center;
        // Bullet's quaternion takes w last, while glm's constructor takes it first.
        return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(c.x, c.y, c.z));
    }
    // Takes the index from the constructor's vector. Pairs and bounds follow at the next step().
    void place(std::size_t i, const Thing& t) { objects_[i]->setWorldTransform(transformOf(t)); }
    void step() { world_.performDiscreteCollisionDetection(); }
    int manifolds() { return dispatcher_.getNumManifolds(); }
    btCollisionWorld& world() { return world_; }

  private:
    // Declaration order matters here: the dispatcher points to the configuration, and the world to
    // all three members above it.
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

// Every thing as a proxy keyed by its 1-based index; movers report contacts.
inline std::vector<phys::ProxyId> addThings(phys::CollisionWorld& world,
                                            const std::vector<Thing>& things) {
    std::vector<phys::ProxyId> ids;
    for (std::size_t i = 0; i < things.size(); ++i) {
        phys::ProxyDesc d;
        d.shape = things[i].shape;
        d.key = d.owner = static_cast<std::uint32_t>(i + 1);
        d.trigger = things[i].trigger;
        d.reports = things[i].mover;
        ids.push_back(world.add(d));
    }
    return ids;
}

struct Ray {
    glm::vec3 from, dir;
    float length;
};

inline std::vector<Ray> makeRays(std::size_t count) {
    // The fixed seed gives each call the same rays. Directions have unit length, so from + dir *
    // length is the end point.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> xz(-kExtent, kExtent), y(0.0f, kHeight), len(5, 25);
    std::normal_distribution<float> n(0.0f, 1.0f);
    std::vector<Ray> rays;
    for (std::size_t i = 0; i < count; ++i)
        rays.push_back({{xz(rng), y(rng), xz(rng)},
                        glm::normalize(glm::vec3(n(rng), 0.5f * n(rng), n(rng))),
                        len(rng)});
    return rays;
}

} // namespace bf::benchscene

#pragma once
// The physics service of a world. Each physics step: dynamic bodies move under gravity,
// drag and their velocity; every collider's shape is brought up to date with its
// transform (only those that moved are reshaped); dynamic bodies are pushed out of solid
// colliders; then trigger pairs are tested and their leave and enter reports go out.
//
// Reports: a pair is tracked when one collider is a trigger and the object of one of the
// two carries an enabled PhysicsBody or CapsuleController (colliders of one object never
// pair). All leaves of a step go out before all enters, each list in the order of the
// colliders' creation (lower first); a report goes to the enabled components of the first
// collider's object, then to those of the second's. A collider that is disabled,
// deactivated or destroyed drops out of its pairs without a leave; one that becomes active
// inside a volume reports an enter at the next step.
//
// Queries (ray casts, capsule moves) see colliders as of the last physics step, refreshed
// at most once per frame outside the steps.
//
// Keeping shapes current costs what changed: objects are told to the physics by their
// transforms when they move or change layer; of the others only each collider's own fields
// (size, centre, trigger flag) are compared with those last seen.
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Service.h"
#include "platform/core/Transform.h"
#include "platform/physics/CollisionWorld.h"

namespace bf {

class Collider;
class PhysicsBody;
class CapsuleController;
class SceneObject;
class World;

/// The nearest hit of a ray cast.
struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
};

class PhysicsWorld : public Service {
  public:
    /// Every layer but 2, the layer that ray casts skip unless asked.
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);

    Vec3 gravity{0, -9.81f, 0};
    /// Whether ray casts hit trigger volumes.
    bool queriesHitTriggers = true;

    /// Nearest collider along the ray (direction need not be unit), within maxDistance, on
    /// the layers of the mask. A collider that holds the ray's origin is not hit.
    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                 float maxDistance = INFINITY, std::uint32_t layerMask = kDefaultRaycastLayers);
    /// Stops (or resumes) every contact between the two colliders: trigger reports,
    /// capsule moves and body push-out.
    void ignoreContacts(Collider& a, Collider& b, bool ignore = true);
    bool isIgnoringContacts(const Collider& a, const Collider& b) const;

    /// Brings every collider's shape up to date with its transform now.
    void syncColliders();
    /// Every collider taking part now (enabled, on an active object); the order changes as
    /// colliders come and go.
    const std::vector<Collider*>& colliders() const { return colliders_; }
    /// Number of trigger pairs being tracked (for tools and tests).
    std::size_t trackedPairs() const { return kernel_.pairCount(); }
    const phys::CollisionWorld& kernel() const { return kernel_; }

    // ---- used by the physics components ----
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(PhysicsBody& b);
    void removeBody(PhysicsBody& b);
    /// Moves a capsule controller (see CapsuleController::move).
    void moveController(CapsuleController& c, const Vec3& displacement);

    int order() const override { return 100; }
    void physicsStep() override;

  private:
    // What the physics keeps of an object with colliders or a body. It watches the object's
    // transform, so a step looks only at objects that moved.
    struct ObjectEntry final : TransformWatcher {
        PhysicsWorld* physics = nullptr;
        SceneObject* object = nullptr; // the key; not to be touched once released
        std::uint32_t id = 0;
        int reporters = 0;     // enabled bodies and capsule controllers
        bool queued = false;   // in moved_
        bool watching = false; // false once released while still queued
        std::vector<Collider*> colliders;
        void transformChanged(Transform&) override;
    };

    ObjectEntry& entry(SceneObject& obj);
    void releaseEntry(SceneObject& obj);
    void assignKey(Collider& c);
    void refreshFlags(const ObjectEntry& e);
    void syncCollider(Collider& c);
    void syncIfStale();
    void integrate(PhysicsBody& b, float dt);
    void pushOut(PhysicsBody& b);
    void report();

    phys::CollisionWorld kernel_;
    std::unordered_map<const SceneObject*, ObjectEntry> objects_;
    std::vector<Collider*> colliders_; // registered, in registration order (swap-removed)
    std::vector<ObjectEntry*> moved_;  // objects whose transforms changed since the last sync
    std::vector<PhysicsBody*> bodies_;
    std::vector<phys::ContactEvent> leaves_, enters_;
    std::uint32_t nextKey_ = 1;
    std::uint32_t nextObjectId_ = 1;
    std::int64_t syncedFrame_ = -1;
};

/// The current world's physics.
PhysicsWorld& physics();

} // namespace bf

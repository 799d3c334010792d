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
// Keeping shapes current costs what changed. Objects are told to the physics by their
// transforms when they move or change layer; each moved object's world frame is taken once
// and shared by its colliders. Fields that scripts set (size, radius, centre, trigger flag)
// tell no one, so every step compares each collider's with a copy of what the kernel was
// given, kept beside the collider list; the engine's collider kinds are read and shaped
// without a virtual call.
#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Service.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionWorld.h"

namespace bf {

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
    static constexpr std::uint32_t kNoSlot = 0xffffffffu;
    // How far ahead walks over scattered objects ask for their memory.
    static constexpr std::uint32_t kAhead = 16;
    static constexpr std::size_t kSpreadReshapes = 4096; // changed colliders worth the threads

    // What the physics keeps of an object with colliders or a body. It watches the object's
    // transform, so a step looks only at objects that moved. Entries are reused once free.
    struct ObjectEntry final : TransformWatcher {
        PhysicsWorld* physics = nullptr;
        SceneObject* object = nullptr;     // null while free
        std::uint32_t index = 0;           // in entries_; the kernel's owner id is index + 1
        std::uint32_t firstSlot = kNoSlot; // its colliders, linked through ColliderState::next
        int reporters = 0;                 // enabled bodies and capsule controllers
        bool queued = false;               // in moved_
        // As last read, by a reshape or a collider's arrival: what its colliders are shaped in.
        Collider::WorldFrame frame{};
        std::uint32_t layer = 0;
        void transformChanged(Transform&) override;
    };
    // What the kernel was last given for one collider, by the collider's slot.
    struct ColliderState {
        Vec3 center{0.0f};
        Vec4 params{0.0f};
        phys::ProxyId proxy = phys::kNoProxy;
        std::uint32_t entry = 0;      // its object's
        std::uint32_t next = kNoSlot; // the next collider of the same object
        std::uint32_t layer = 0;
        Collider::Kind kind = Collider::Kind::Custom;
        bool trigger = false;
        bool stale = false;      // fields changed: to be reshaped in this sync
        bool flagsStale = false; // the trigger flag too
    };
    struct BodyEntry {
        PhysicsBody* body;
        std::uint32_t entry;
    };

    ObjectEntry& entry(SceneObject& obj);
    ObjectEntry* findEntry(const SceneObject& obj);
    void releaseEntry(ObjectEntry& e);
    std::uint32_t* linkTo(ObjectEntry& e, std::uint32_t slot);
    void assignKey(Collider& c);
    void refreshFlags(const ObjectEntry& e);
    bool takeFields(std::uint32_t slot);
    void takeFreshScene(std::uint32_t count);
    phys::Shape shapeOf(std::uint32_t slot, const Collider::WorldFrame& frame) const;
    void prefetch(const ObjectEntry& e) const;
    void reshape(ObjectEntry& e);
    void shapeColliders(const ObjectEntry& e);
    void syncOne(const Collider& c);
    void syncIfStale();
    void integrate(PhysicsBody& b, float dt);
    void pushOut(PhysicsBody& b, ObjectEntry& e);
    void report();

    phys::CollisionWorld kernel_;
    std::deque<ObjectEntry> entries_; // kept in place: transforms point at them
    std::vector<std::uint32_t> freeEntries_;
    std::vector<Collider*> colliders_;   // registered, by slot (swap-removed)
    std::vector<ColliderState> states_;  // by slot, beside colliders_
    std::vector<ObjectEntry*> moved_;    // objects whose transforms changed since the last sync
    std::vector<std::uint32_t> changed_; // slots whose fields changed, in this sync
    std::vector<std::vector<std::uint32_t>> changedByRun_; // scratch of takeFreshScene
    std::vector<BodyEntry> bodies_;
    std::vector<BodyEntry> dynamic_; // this step's bodies that are not kinematic
    std::vector<phys::ContactEvent> leaves_, enters_;
    std::uint32_t nextKey_ = 1;
    std::int64_t syncedFrame_ = -1;
};

/// The current world's physics.
PhysicsWorld& physics();

} // namespace bf

#pragma once
// The world: every scene object, the frame loop, time, services and stores.
//
// One frame, in order:
//  1. services' beginFrame (input is sampled; queued SDK and platform events delivered);
//  2. physics: scaled time fills an accumulator; for each 0.02 s step: onPhysicsStep of
//     every started component, then the services' physicsStep (contacts, then trigger
//     leave reports, then enter reports); none at scale 0; at most 0.333 s of steps a frame;
//  3. onFirstFrame of every component enabled and not started yet, in the order they became
//     enabled, then of those these calls enabled, round after round (at most 64 rounds; the
//     rest start next frame); then onFrame of every started component;
//  4. routines and delayed calls whose wait is over, in start order;
//  5. services' animate (state machines, clips, then the onIkPass hooks);
//  6. onLateStep of every started component, then services' afterLateStep (visibility,
//     drawing);
//  7. pending destroys (onDisable, onDestroy), services' endFrame, then a pending scene load.
// onCreate and onEnable run at once, inside the call that activates or enables. A component
// is started once its onFirstFrame has run, and only started components get onPhysicsStep,
// onFrame and onLateStep. So one enabled before step 3 (between frames, in a physics step or
// inside another's onFirstFrame) starts in this frame; one enabled later (from onFrame on)
// starts in step 3 of the next frame, after that frame's physics steps.
// The onPhysicsStep, onFrame and onLateStep passes visit component types in the order of
// their registered names (types used from code only, without a name, after them in
// registration order), and each type's components in the order they became enabled.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Service.h"
#include "platform/core/Time.h"

namespace bf {

class Preferences;
class SceneManager;

struct TimeState {
    float frameTime = 0;
    float realFrameTime = 0;
    double gameTime = 0;
    double realTime = 0;
    float scale = 1;
    std::int64_t frameCount = 0;
    double accumulator = 0;
    bool inPhysicsStep = false;
    int stepsLastFrame = 0;
};

class World {
  public:
    /// A fresh world; it becomes the current one.
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static World* currentOrNull();
    void makeCurrent();

    // ---- objects ----
    /// A new active root (or child) object, part of the world at once.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    /// Destroys the object and its children at the end of this frame.
    void destroy(SceneObject& obj);
    /// Destroys at once: onDisable and onDestroy run, routines end, Refs empty.
    void destroyNow(SceneObject& obj);
    /// First active object with this exact name, in creation order.
    SceneObject* findObject(std::string_view name) const;
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    /// Object by path from the scene root ("/GameManager/Canvas"), active or not.
    SceneObject* findByPath(std::string_view path) const;
    const std::vector<SceneObject*>& roots() const { return roots_; }
    /// Every live object in creation order (includes inactive ones).
    std::vector<SceneObject*> allObjects() const;
    /// First active and enabled component of the type, in creation order.
    Component* findComponent(const TypeInfo& type) const;
    template <class T> T* findComponent() const {
        return static_cast<T*>(findComponent(typeOf<T>()));
    }
    /// Every component of the type in creation order (inactive ones included if asked).
    std::vector<Component*> findComponents(const TypeInfo& type, bool includeInactive) const;

    // ---- frames ----
    /// Runs one frame of `realDt` real seconds (headless: 1/60).
    void frame(double realDt = 1.0 / 60.0);
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }

    // ---- services and stores ----
    /// The world's service of type S, made on first use (given the world when S takes one).
    template <class S> S& service() {
        if (S* s = findService<S>()) return *s;
        std::unique_ptr<S> owned;
        if constexpr (std::is_constructible_v<S, World&>)
            owned = std::make_unique<S>(*this);
        else
            owned = std::make_unique<S>();
        S& ref = *owned;
        addService(serviceSlot<S>(), std::move(owned));
        return ref;
    }
    /// The world's service of type S, or null when none was made yet. Constant time.
    template <class S> S* findService() const {
        const std::size_t slot = serviceSlot<S>();
        return slot < bySlot_.size() ? static_cast<S*>(bySlot_[slot]) : nullptr;
    }
    Preferences& prefs() { return *prefs_; }
    void setPrefs(std::unique_ptr<Preferences> prefs);
    Log& log() { return log_; }
    /// The scene manager. It belongs to the scene module above this one, so it is a service
    /// and this is a template: the caller's include of SceneManager.h completes it.
    template <class M = SceneManager> M& scenes() { return service<M>(); }
    RoutineScheduler& scheduler() { return scheduler_; }

    // ---- used by the scene loader ----
    /// An object outside the world, not yet live (filled by the loader, then adopted).
    std::unique_ptr<SceneObject> makeStagedObject(std::string name);
    /// Makes staged objects part of the world as roots or under `parent`, then runs their
    /// creation and enable hooks in the given order (parents before children).
    void adopt(std::vector<std::unique_ptr<SceneObject>> staged,
               const std::vector<SceneObject*>& rootsInOrder, SceneObject* parent);
    /// Destroys every root not kept across scene loads.
    void unloadScene();

  private:
    friend class SceneObject;
    friend class Component;
    struct Bucket {
        std::vector<Component*> listed; // null where one was removed this frame
        std::size_t holes = 0;
    };
    using ServiceList = std::vector<Service*>;
    // A small number per service type, the same in every world, given on first use.
    static std::size_t newServiceSlot();
    template <class S> static std::size_t serviceSlot() {
        static const std::size_t slot = newServiceSlot();
        return slot;
    }

    void addService(std::size_t slot, std::unique_ptr<Service> service);
    std::shared_ptr<const ServiceList> serviceSnapshot() const { return snapshot_; }
    void eachService(void (Service::*hook)());
    void registerObject(SceneObject& obj);
    void attachComponent(SceneObject& obj, Component& c);
    void activateTree(SceneObject& root);   // hierarchy went active
    void deactivateTree(SceneObject& root); // hierarchy went inactive
    void refreshListed(Component& c);
    void list(Component& c);
    void unlist(Component& c);
    void runPass(unsigned hook, void (Component::*fn)());
    void runFirstFrames();
    void runPhysics();
    void finishFrame();
    void compact();
    void freeGraveyard();
    void destroyTree(SceneObject& obj);
    Bucket& bucket(const TypeInfo& type);

    TimeState time_;
    Log log_;
    StdoutSink stdoutSink_;
    std::unique_ptr<Preferences> prefs_;
    RoutineScheduler scheduler_;
    std::vector<std::unique_ptr<Service>> services_; // owned, sorted by order()
    std::vector<Service*> bySlot_;                   // by service slot; null where none
    // Services sorted by order(), made anew when one is added. A phase walks the list it
    // started with, so a service made during a phase joins the next one.
    std::shared_ptr<const ServiceList> snapshot_ = std::make_shared<const ServiceList>();
    bool tearingDown_ = false;
    std::vector<SceneObject*> objects_; // creation order; null where destroyed
    std::vector<SceneObject*> roots_;
    std::vector<Bucket> buckets_;      // by type index
    std::vector<TypeInfo*> passOrder_; // copy of the registry's, refreshed when it grows
    std::size_t passOrderVersion_ = 0;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<SceneObject>> pendingDestroy_;
    std::vector<SceneObject*> graveyard_; // destroyed, freed at the end of the frame
    std::uint64_t sequence_ = 0;
    std::size_t objectHoles_ = 0;
    World* previous_ = nullptr;
};

/// The current world.
World& world();
/// The current world's preferences store.
Preferences& prefs();
/// Destroys at the end of the frame.
void destroy(SceneObject& obj);
inline void destroy(Component& c) {
    destroy(c.object());
}
SceneObject* findObject(std::string_view name);

} // namespace bf

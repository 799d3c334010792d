#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace bf {

class SceneObject;
class Transform;
class World;
class TypeInfo;
class Collider;
class AnimationController;
struct CapsuleHit;

/// A behaviour attached to a scene object. Every hook is optional; the engine calls only
/// the hooks a class overrides (see the frame order in World.h).
class Component : public Live {
  public:
    Component() = default;
    ~Component() override;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    /// Enables or disables; runs onEnable / onDisable when the object is active.
    void setEnabled(bool on);
    /// Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return listed_; }

    /// Starts a timed routine: it runs at once up to its first wait. Ends when this
    /// component's object is deactivated or destroyed. Ignored (with an engine warning) when
    /// the component is not active and enabled.
    RoutineId startRoutine(Routine routine);
    /// Ends one routine of this component; a routine that already ended is ignored.
    void stopRoutine(const RoutineId& id);
    /// Ends every routine and delayed call of this component.
    void stopAllRoutines();
    /// Runs the registered no-argument operation after `seconds` of scaled time. Ignored
    /// (with an engine warning) when the component is not active and enabled.
    void callLater(std::string_view operation, float seconds);
    /// Whether a delayed call of the operation is waiting.
    bool isCallPending(std::string_view operation) const;

    // Lifecycle hooks.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onFirstFrame() {}
    virtual void onFrame() {}
    virtual void onLateStep() {}
    virtual void onPhysicsStep() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerLeave(Collider&) {}
    virtual void onCapsuleHit(const CapsuleHit&) {}
    virtual void onIkPass(AnimationController&) {}
    virtual void onDestroy() {}

  private:
    friend class World;
    friend class SceneObject;
    friend class TypeInfo;
    friend class RoutineScheduler;
    friend class ObjectBuilder;

    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::uint64_t sequence_ = 0;  // creation order, for deterministic queries
    std::uint32_t listIndex_ = 0; // slot in its type's active list while listed
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool listed_ = false; // in the active lists: enabled and active in hierarchy
    bool destroyed_ = false;
    std::vector<std::uint32_t> routines_; // scheduler slots owned by this component
};

} // namespace bf

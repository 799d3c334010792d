#pragma once

namespace bf {

class SceneObject;

/// An engine service of a world (physics, animation, input, audio...). The world calls
/// each hook at its place in the frame (see World.h), services in ascending order().
class Service {
  public:
    virtual ~Service() = default;
    /// Lower runs first within each phase.
    virtual int order() const { return 0; }
    /// Phase 1: sample input, deliver queued events.
    virtual void beginFrame() {}
    /// Phase 2, once per physics step, after the components' onPhysicsStep.
    virtual void physicsStep() {}
    /// Phase 5: animation.
    virtual void animate() {}
    /// Phase 6, after onLateStep: visibility, then drawing.
    virtual void afterLateStep() {}
    /// Phase 7, after pending destroys and before a pending scene load.
    virtual void endFrame() {}
    /// An object is about to be destroyed (it is still intact).
    virtual void objectDestroyed(SceneObject&) {}
    /// A scene load is about to replace the scene (kept objects stay).
    virtual void sceneUnloading() {}
};

} // namespace bf

#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

#include <vector>

namespace bf {

/// The crane's hook. A collider tagged "Pick" in its trigger volume is the load in reach
/// and shows the pick button; one tagged "Drop" shows the drop button while a load hangs on
/// the hook (a drop with nothing on it would move the mission on for free). A pick hangs the
/// load on the hook where it is (its world pose kept), shows the crane's drop point and
/// switches off the load's "Particle" child; a drop fades the screen, and one scaled second
/// later hands the load back to its former parent where the hook then holds it and moves
/// the mission on. The level controller relays its buttons here through `instance`.
class CraneTriggerControl : public Component {
  public:
    static void describe(Describe<CraneTriggerControl>& d);

    /// The hook that ran its first frame last.
    static Ref<CraneTriggerControl> instance;

    Ref<SceneObject> PickedObject;
    Ref<SceneObject> PickedFromWhere;

    void onFirstFrame() override;
    void onDisable() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerLeave(Collider& other) override;
    /// Hangs the load in reach on the hook.
    virtual void PickObject();
    /// Starts the drop of the carried load (the routine DropObject).
    virtual void DropObj();

  private:
    Routine DropObject();
    bool carrying() const;
    bool insideDropZone();

    bool isPicked = false;
    // Drop volumes the hook is inside. A volume switched off mid-contact sends no leave
    // (the next step's hide-away), so liveness is checked when it matters.
    std::vector<Ref<Collider>> dropZones_;
};

} // namespace bf

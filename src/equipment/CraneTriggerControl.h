#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// The crane's hook: offers the pick and drop buttons and carries a load. The level
/// controller relays its buttons here through `instance`.
class CraneTriggerControl : public Component {
  public:
    static void describe(Describe<CraneTriggerControl>& d) {
        d.field("PickedObject", &CraneTriggerControl::PickedObject)
            .field("PickedFromWhere", &CraneTriggerControl::PickedFromWhere);
        d.op("PickObject", &CraneTriggerControl::PickObject)
            .op("DropObj", &CraneTriggerControl::DropObj);
    }

    /// The hook that ran its first frame last.
    static Ref<CraneTriggerControl> instance;

    Ref<SceneObject> PickedObject;
    Ref<SceneObject> PickedFromWhere;

    void onFirstFrame() override;
    /// Hangs the load in reach on the hook.
    virtual void PickObject();
    /// Starts the drop of the carried load.
    virtual void DropObj();

  private:
    bool isPicked = false;
};

} // namespace bf

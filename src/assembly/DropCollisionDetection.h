#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// On a bike part: when it starts touching the open slot (a collider tagged "Drop"), the
/// dragged part hops into the slot and takes its rotation, this part and its direct
/// children move to layer 0, the slot disappears, the order of parts moves on, and 1.5 s
/// later the mission advances to its next assembly step. A part is placed once: it is
/// marked at the first contact, so touching the next open slot during its hop does nothing.
class DropCollisionDetection : public Component {
  public:
    static void describe(Describe<DropCollisionDetection>& d);

    std::vector<Ref<SceneObject>> Childs;

    void onFirstFrame() override;
    void onTriggerEnter(Collider& other) override;

    /// Whether this part's placement has been taken (read by tests and scripts).
    bool isOnce() const { return IsOnce; }

    static constexpr float kMissionDelaySeconds = 1.5f;

  private:
    Routine Placed(Ref<SceneObject> slot);

    bool IsOnce = false;
};

} // namespace bf

#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Turns its character towards the nearest object carrying one of `TargetTag` (a later tag
/// with objects wins over an earlier one), smoothly, and chooses again every 3 seconds.
class AILook : public Component {
  public:
    static void describe(Describe<AILook>& d);

    std::vector<std::string> TargetTag;

    static constexpr float kTurnRate = 3;
    static constexpr float kRechooseSeconds = 3;

    void onFrame() override;

  private:
    void choose();

    int indexWeapon = 0;
    Ref<SceneObject> target;
    float timeAIattack = 0;
};

} // namespace bf

#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Eight scaled seconds after it starts, makes the next of its objects the only active one
/// (round to the first after the last), once per start.
class CameraSwitch : public Component {
  public:
    static void describe(Describe<CameraSwitch>& d);

    std::vector<Ref<SceneObject>> objects;

    static constexpr float kSwitchSeconds = 8.0f;

    void onFirstFrame() override;

  private:
    Routine SwitchLater();

    int m_CurrentActiveObject = 0;
};

} // namespace bf

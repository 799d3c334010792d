#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"

namespace bf {

/// Keeps exactly one of its cameras active, the first at the start, and steps to the next
/// one (round to the first after the last) on the C key or `changeCamera`, logging each step.
class CameraIndexChange : public Component {
  public:
    static void describe(Describe<CameraIndexChange>& d);

    std::vector<Ref<Camera>> cameras;

    void onFirstFrame() override;
    void onFrame() override;
    /// Steps to the next camera; bound to a UI button.
    void changeCamera();

  private:
    void setCameraActive(int index, bool on);
    void logEnabled(int index);

    int currentCameraIndex = 0;
};

} // namespace bf

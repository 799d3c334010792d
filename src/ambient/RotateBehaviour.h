#pragma once
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Spins its object about its own axes at `RotationAmount` degrees a second (Euler angles,
/// combined z, then x, then y), scaled by frame time.
class RotateBehaviour : public Component {
  public:
    static void describe(Describe<RotateBehaviour>& d) {
        d.field("RotationAmount", &RotateBehaviour::RotationAmount);
    }

    Vec3 RotationAmount{0, 0, 0};

    void onFrame() override;
};

} // namespace bf

#pragma once
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsBody.h"

namespace bf {

/// Pushes the physics body on its object towards the main camera every frame, with an
/// impulse of `force` × the physics step length.
class MoveTowards : public Component {
  public:
    static void describe(Describe<MoveTowards>& d);

    float force = 0;

    void onFirstFrame() override;
    void onFrame() override;

  private:
    Ref<PhysicsBody> Rb;
    Vec3 forceDirection{0, 0, 0};
};

} // namespace bf

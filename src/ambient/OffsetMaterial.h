#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"

namespace bf {

/// Scrolls a conveyor belt's own copy of its material along the texture's vertical axis by
/// 0.01 of the texture a physics step.
class OffsetMaterial : public Component {
  public:
    static void describe(Describe<OffsetMaterial>& d);

    static constexpr float kStep = 0.01f;

    void onFirstFrame() override;
    void onPhysicsStep() override;

  private:
    MaterialAsset material; // bound to the mesh renderer's own copy
    float ofset = 0;
};

} // namespace bf

#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"

namespace bf {

/// Scrolls a shared belt material sideways with game time, `scrollSpeed` texture widths a
/// second, in the physics step; every renderer using the material scrolls with it. The
/// level controller stops the belt by deactivating the object of `instance`.
class OffsetMaterial1 : public Component {
  public:
    static void describe(Describe<OffsetMaterial1>& d) {
        d.field("scrollSpeed", &OffsetMaterial1::scrollSpeed)
            .field("ToBeOffset", &OffsetMaterial1::ToBeOffset);
    }

    /// The belt that ran its first frame last.
    static Ref<OffsetMaterial1> instance;

    float scrollSpeed = 0.5f;
    MaterialAsset ToBeOffset;

    void onFirstFrame() override;
    void onPhysicsStep() override;
};

} // namespace bf

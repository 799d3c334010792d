#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Scrolls a conveyor belt's shared material sideways. The level controller stops the belt
/// by deactivating the object of `instance`.
class OffsetMaterial1 : public Component {
  public:
    static void describe(Describe<OffsetMaterial1>& d) {
        d.field("scrollSpeed", &OffsetMaterial1::scrollSpeed);
    }

    /// The belt that ran its first frame last.
    static Ref<OffsetMaterial1> instance;

    float scrollSpeed = 0.5f;

    void onFirstFrame() override;
};

} // namespace bf

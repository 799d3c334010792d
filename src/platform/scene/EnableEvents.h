#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Runs its `onEnabled` bindings each time it becomes enabled and active (at load when its
/// object starts active, and on every later activation), so a scene can call an operation
/// when a part of it is shown.
class EnableEvents : public Component {
  public:
    static void describe(Describe<EnableEvents>& d) {
        d.field("onEnabled", &EnableEvents::onEnabled);
    }

    Bindings onEnabled;

    void onEnable() override { onEnabled.invoke(); }
};

} // namespace bf

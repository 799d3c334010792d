#pragma once
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiControl.h"

namespace bf {

/// Press and release bindings, for hold buttons: onPress runs when a press begins on the
/// element, onRelease when that press ends, wherever the pointer is then, or when the
/// element is disabled or hidden while held (so a held virtual button never sticks).
class PointerEvents : public UiControl {
  public:
    static void describe(Describe<PointerEvents>& d);

    Bindings onPress;
    Bindings onRelease;

  protected:
    void pointerDown(Vec2 p) override;
    void pointerUp(Vec2 p, bool over) override;
    void pointerCancel() override;
};

} // namespace bf

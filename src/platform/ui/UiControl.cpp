/*
 * Tracks one press and passes it to the pointer hooks, ignoring drags and ends without a press.
 */
#include "platform/ui/UiControl.h"

#include "platform/core/TypeRegistry.h"

namespace bf {

BF_TYPE_NAME(UiControl, "UiControl")

void UiControl::onDisable() {
    if (!pressed_) return;
    pressed_ = false;
    pointerCancel();
}

void UiControl::beginPress(Vec2 p) {
    pressed_ = true;
    pointerDown(p);
}

void UiControl::dragPress(Vec2 p) {
    if (pressed_) pointerDrag(p);
}

void UiControl::endPress(Vec2 p, bool over) {
    if (!pressed_) return;
    // Cleared first, so disabling the control inside pointerUp adds no pointerCancel.
    pressed_ = false;
    pointerUp(p, over);
}

} // namespace bf

/*
 * Runs onPress when a press begins and onRelease when it ends or is cancelled, so a cancelled
 * press still gets its release.
 */
#include "platform/ui/PointerEvents.h"

namespace bf {

void PointerEvents::describe(Describe<PointerEvents>& d) {
    d.field("onPress", &PointerEvents::onPress).field("onRelease", &PointerEvents::onRelease);
}

void PointerEvents::pointerDown(Vec2) {
    onPress.invoke();
}
void PointerEvents::pointerUp(Vec2, bool) {
    onRelease.invoke();
}
void PointerEvents::pointerCancel() {
    onRelease.invoke();
}

BF_COMPONENT(PointerEvents)

} // namespace bf

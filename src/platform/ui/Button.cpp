/*
 * Registers a push button and runs onClick when a press is released over it; pointer releases and
 * calls from code share the checks in click().
 */
#include "platform/ui/Button.h"

namespace bf {

void Button::describe(Describe<Button>& d) {
    d.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor);
}

void Button::click() {
    if (interactable && isActiveAndEnabled()) onClick.invoke();
}

void Button::pointerUp(Vec2, bool over) {
    if (over) click();
}

BF_COMPONENT(Button)

} // namespace bf

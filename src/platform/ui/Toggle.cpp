/*
 * Flips isOn when a press is released over the toggle and runs onValueChanged on a change.
 */
#include "platform/ui/Toggle.h"

namespace bf {

void Toggle::describe(Describe<Toggle>& d) {
    d.field("isOn", &Toggle::isOn)
        .field("interactable", &Toggle::interactable)
        .field("onValueChanged", &Toggle::onValueChanged)
        .field("graphic", &Toggle::graphic)
        .field("onColor", &Toggle::onColor)
        .field("offColor", &Toggle::offColor)
        .op("SetIsOn", &Toggle::setIsOn);
}

void Toggle::setIsOn(bool on) {
    if (isOn == on) return;
    // Stored before the bindings run, so a binding that reads isOn sees the new state.
    isOn = on;
    onValueChanged.invoke(Arg::ofBool(on));
}

void Toggle::pointerUp(Vec2, bool over) {
    if (over && interactable) setIsOn(!isOn);
}

BF_COMPONENT(Toggle)

} // namespace bf

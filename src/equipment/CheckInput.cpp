/*
 * Turns calls without arguments, registered by name so that bindings can reach them, into writes
 * of the virtual input state.
 */
#include "equipment/CheckInput.h"

#include "platform/input/Input.h"

namespace bf {

void CheckInput::describe(Describe<CheckInput>& d) {
    d.field("Name", &CheckInput::Name);
    d.op("SetDownState", &CheckInput::SetDownState)
        .op("SetUpState", &CheckInput::SetUpState)
        .op("SetAxisPositiveState", &CheckInput::SetAxisPositiveState)
        .op("SetAxisNeutralState", &CheckInput::SetAxisNeutralState)
        .op("SetAxisNegativeState", &CheckInput::SetAxisNegativeState);
}

// `Name` is read at each call, so changing it between press and release sends the release to
// another button.
void CheckInput::SetDownState() {
    VirtualInput::setButtonDown(Name);
}

void CheckInput::SetUpState() {
    VirtualInput::setButtonUp(Name);
}

void CheckInput::SetAxisPositiveState() {
    VirtualInput::setAxis(Name, 1);
}

// Nothing here recentres the axis by itself, so a control's release has to be bound to this.
void CheckInput::SetAxisNeutralState() {
    VirtualInput::setAxis(Name, 0);
}

void CheckInput::SetAxisNegativeState() {
    VirtualInput::setAxis(Name, -1);
}

BF_COMPONENT(CheckInput)

} // namespace bf

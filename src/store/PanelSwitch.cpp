/*
 * Turns its panel on or off, doing nothing when none is set.
 */
#include "store/PanelSwitch.h"

namespace bf {

void PanelSwitch::Open() {
    if (Panel) Panel->setActive(true);
}

void PanelSwitch::Close() {
    if (Panel) Panel->setActive(false);
}

BF_COMPONENT(PanelSwitch)

} // namespace bf

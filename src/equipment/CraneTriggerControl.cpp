#include "equipment/CraneTriggerControl.h"

namespace bf {

Ref<CraneTriggerControl> CraneTriggerControl::instance;

void CraneTriggerControl::onFirstFrame() {
    instance = this;
}

void CraneTriggerControl::PickObject() {
    isPicked = true;
}

void CraneTriggerControl::DropObj() {}

BF_COMPONENT(CraneTriggerControl)

} // namespace bf

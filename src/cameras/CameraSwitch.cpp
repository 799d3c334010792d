/*
 * Waits in a routine started on the first frame, then passes through the whole list once to leave
 * a single object active.
 */
#include "cameras/CameraSwitch.h"

namespace bf {

void CameraSwitch::describe(Describe<CameraSwitch>& d) {
    d.field("objects", &CameraSwitch::objects)
        .field("m_CurrentActiveObject", &CameraSwitch::m_CurrentActiveObject);
}

void CameraSwitch::onFirstFrame() {
    startRoutine(SwitchLater());
}

Routine CameraSwitch::SwitchLater() {
    co_await waitSeconds(kSwitchSeconds);
    const int count = static_cast<int>(objects.size());
    int next = m_CurrentActiveObject + 1;
    // With 3 objects, 0 leads to 1 and 2 leads back to 0; an empty list also gives 0, and the loop
    // does nothing.
    if (next >= count) next = 0;
    for (int i = 0; i < count; ++i) {
        if (SceneObject* o = objects[static_cast<std::size_t>(i)].get()) o->setActive(i == next);
    }
    m_CurrentActiveObject = next;
}

BF_COMPONENT(CameraSwitch)

} // namespace bf

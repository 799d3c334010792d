/*
 * Lets the crane's hook pick up a load and set it down. Trigger contacts note the load within
 * reach and the drop volumes the hook is in, and show or hide the matching buttons. PickObject
 * hangs the load under the hook; DropObj starts a routine that fades, waits, gives the load back
 * to its former parent and moves the mission on.
 */
#include "equipment/CraneTriggerControl.h"

#include "equipment/CeilingCraneController.h"
#include "platform/physics/Collider.h"
#include "session/LevelActions.h"
#include "session/MissionController.h"
#include "session/gameManager.h"

#include <algorithm>

namespace bf {

Ref<CraneTriggerControl> CraneTriggerControl::instance;

namespace {
constexpr float kDropDelay = 1;

// The pointer to member chooses which of the manager's buttons to switch; with no manager this
// does nothing.
void showButton(Ref<SceneObject> gameManager::*button, bool on) {
    if (gameManager::instance) setActive(gameManager::instance.get()->*button, on);
}
} // namespace

void CraneTriggerControl::describe(Describe<CraneTriggerControl>& d) {
    d.field("PickedObject", &CraneTriggerControl::PickedObject)
        .field("PickedFromWhere", &CraneTriggerControl::PickedFromWhere)
        .field("isPicked", &CraneTriggerControl::isPicked);
    d.op("PickObject", &CraneTriggerControl::PickObject)
        .op("DropObj", &CraneTriggerControl::DropObj);
}

void CraneTriggerControl::onFirstFrame() {
    instance = this;
}

void CraneTriggerControl::onDisable() {
    dropZones_.clear(); // the hook's contacts end unreported; enabled again, they begin anew
}

void CraneTriggerControl::onTriggerEnter(Collider& other) {
    SceneObject& entering = other.object();
    if (entering.compareTag("Pick")) {
        showButton(&gameManager::PickBtn_CC, true);
        PickedObject = &entering;
    } else if (entering.compareTag("Drop")) {
        // Each volume is listed once, so a single erase on leaving is enough.
        if (std::find(dropZones_.begin(), dropZones_.end(), &other) == dropZones_.end())
            dropZones_.emplace_back(&other);
        if (carrying()) showButton(&gameManager::DropBtn_CC, true);
    }
}

void CraneTriggerControl::onTriggerLeave(Collider& other) {
    SceneObject& leaving = other.object();
    if (leaving.compareTag("Pick")) {
        showButton(&gameManager::PickBtn_CC, false);
        // Once picked, the load is remembered even when its contact with the hook ends, since
        // DropObject needs it.
        if (!isPicked) PickedObject = nullptr;
    } else if (leaving.compareTag("Drop")) {
        std::erase(dropZones_, Ref<Collider>(&other));
        showButton(&gameManager::DropBtn_CC, false);
    }
}

void CraneTriggerControl::PickObject() {
    isPicked = true;
    SceneObject* load = PickedObject.get();
    if (!load) return;
    // Must be read before the load is hung on the hook, or the hook itself would be recorded as
    // the place to return to.
    PickedFromWhere = load->parent();
    load->setParent(&object(), true);
    if (CeilingCraneController::instance)
        setActive(CeilingCraneController::instance->DropPoint, true);
    setActive(load->findChild("Particle"), false);
    // Picked inside a drop volume: the hook entered it empty-handed, so Drop shows now.
    if (insideDropZone()) showButton(&gameManager::DropBtn_CC, true);
}

// The parent is tested as well because `isPicked` stays set after a drop, when the load no longer
// hangs here.
bool CraneTriggerControl::carrying() const {
    const SceneObject* load = PickedObject.get();
    return isPicked && load && load->parent() == &object();
}

// First discards volumes that were destroyed or switched off, so the answer does not depend on a
// leave event for them.
bool CraneTriggerControl::insideDropZone() {
    std::erase_if(dropZones_,
                  [](const Ref<Collider>& z) { return !z || !z->isActiveAndEnabled(); });
    return !dropZones_.empty();
}

void CraneTriggerControl::DropObj() {
    if (!carrying()) return; // nothing on the hook: nothing to drop, no step to finish
    startRoutine(DropObject());
}

Routine CraneTriggerControl::DropObject() {
    playFade(levelFade());
    co_await waitSeconds(kDropDelay);
    // The load is looked up again after the wait, as it may have been destroyed meanwhile; the
    // mission advances either way.
    if (SceneObject* load = PickedObject.get()) load->setParent(PickedFromWhere.get(), true);
    if (MissionController* missions = MissionController::instance.get()) {
        // Raised before the call, so that OnMissionStart finds the new number: after mission 2 it
        // sees 3.
        missions->MissionNum += 1;
        missions->OnMissionStart();
    }
}

BF_COMPONENT(CraneTriggerControl)

} // namespace bf

#include "equipment/CraneTriggerControl.h"

#include "equipment/CeilingCraneController.h"
#include "platform/physics/Collider.h"
#include "session/LevelActions.h"
#include "session/MissionController.h"
#include "session/gameManager.h"

namespace bf {

Ref<CraneTriggerControl> CraneTriggerControl::instance;

namespace {
constexpr float kDropDelay = 1;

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

void CraneTriggerControl::onTriggerEnter(Collider& other) {
    SceneObject& entering = other.object();
    if (entering.compareTag("Pick")) {
        showButton(&gameManager::PickBtn_CC, true);
        PickedObject = &entering;
    } else if (entering.compareTag("Drop")) {
        showButton(&gameManager::DropBtn_CC, true);
    }
}

void CraneTriggerControl::onTriggerLeave(Collider& other) {
    SceneObject& leaving = other.object();
    if (leaving.compareTag("Pick")) {
        showButton(&gameManager::PickBtn_CC, false);
        if (!isPicked) PickedObject = nullptr;
    } else if (leaving.compareTag("Drop")) {
        showButton(&gameManager::DropBtn_CC, false);
    }
}

void CraneTriggerControl::PickObject() {
    isPicked = true;
    SceneObject* load = PickedObject.get();
    if (!load) return;
    PickedFromWhere = load->parent();
    load->setParent(&object(), true);
    if (CeilingCraneController::instance)
        setActive(CeilingCraneController::instance->DropPoint, true);
    setActive(load->findChild("Particle"), false);
}

void CraneTriggerControl::DropObj() {
    startRoutine(DropObject());
}

Routine CraneTriggerControl::DropObject() {
    playFade(levelFade());
    co_await waitSeconds(kDropDelay);
    if (SceneObject* load = PickedObject.get()) load->setParent(PickedFromWhere.get(), true);
    if (MissionController* missions = MissionController::instance.get()) {
        missions->MissionNum += 1;
        missions->OnMissionStart();
    }
}

BF_COMPONENT(CraneTriggerControl)

} // namespace bf

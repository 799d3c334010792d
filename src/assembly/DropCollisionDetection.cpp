/*
 * Reacts to a part touching the open slot and carries the placement through to the mission. The
 * contact starts Placed, which has the drag component advance the part order and block input,
 * moves the dragged target into the slot, and after a wait starts the next assembly step. It
 * depends on the drag component's target still being the part that was picked.
 */
#include "assembly/DropCollisionDetection.h"

#include "assembly/GameobjectDragAndDrop.h"
#include "platform/animation/JumpTween.h"
#include "platform/physics/Collider.h"
#include "session/MissionController.h"

namespace bf {

void DropCollisionDetection::describe(Describe<DropCollisionDetection>& d) {
    d.field("IsOnce", &DropCollisionDetection::IsOnce)
        .field("Childs", &DropCollisionDetection::Childs);
}

void DropCollisionDetection::onFirstFrame() {
    SceneObject& self = object();
    Childs.clear();
    for (int i = 0; i < self.childCount(); ++i)
        Childs.emplace_back(self.child(i));
}

void DropCollisionDetection::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Drop") || IsOnce) return;
    // Marked at once rather than after the wait: during its hop the part may pass through
    // the slot that has just been opened for the next part, and must not be placed again.
    IsOnce = true;
    startRoutine(Placed(&other.object()));
}

Routine DropCollisionDetection::Placed(Ref<SceneObject> slot) {
    GameobjectDragAndDrop* drag = GameobjectDragAndDrop::instance.get();
    if (drag) {
        // Runs on the drag component; Behaviour retags the pairs and ends the drag, so the pointer
        // no longer pulls the part during its hop.
        drag->startRoutine(drag->Behaviour());
        if (SceneObject* part = drag->target.get()) {
            JumpTween::start(*part, slot->transform().position(), GameobjectDragAndDrop::kHopHeight,
                             GameobjectDragAndDrop::kHops, GameobjectDragAndDrop::kHopSeconds);
        }
    }
    object().setLayer(0);
    for (const Ref<SceneObject>& child : Childs) {
        if (child) child->setLayer(0);
    }
    if (drag) {
        // Keeps release() from sending the part back to its starting position when the pointer is
        // let go.
        drag->IsDropped = true;
        if (SceneObject* part = drag->target.get())
            part->transform().setRotation(slot->transform().rotation());
    }
    // Hidden only after its position and rotation have been used for the part.
    slot->setActive(false);
    co_await waitSeconds(kMissionDelaySeconds);
    if (MissionController* missions = MissionController::instance.get()) {
        // The number is raised first, so AssemblyMission starts with the new value.
        missions->MissionNum += 1;
        missions->startRoutine(missions->AssemblyMission());
    }
}

BF_COMPONENT(DropCollisionDetection)

} // namespace bf

/*
 * Runs a drag as press, follow and release, all driven from onFrame. pick() stores the starting
 * position, the screen depth and the grab offset that follow() and release() rely on. When a part
 * reaches its slot, Behaviour ends the drag, advances the part order and uses IsPlaced to shut out
 * input for a while.
 */
#include "assembly/GameobjectDragAndDrop.h"

#include "assembly/DragAbles.h"
#include "platform/animation/JumpTween.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

namespace bf {

Ref<GameobjectDragAndDrop> GameobjectDragAndDrop::instance;

void GameobjectDragAndDrop::describe(Describe<GameobjectDragAndDrop>& d) {
    d.field("target", &GameobjectDragAndDrop::target)
        .field("isMouseDrag", &GameobjectDragAndDrop::isMouseDrag)
        .field("screenPosition", &GameobjectDragAndDrop::screenPosition)
        .field("offset", &GameobjectDragAndDrop::offset)
        .field("IsPlaced", &GameobjectDragAndDrop::IsPlaced)
        .field("StartingPos", &GameobjectDragAndDrop::StartingPos)
        .field("IsDropped", &GameobjectDragAndDrop::IsDropped);
    d.op("Pick_Drop_Behave", &GameobjectDragAndDrop::Pick_Drop_Behave);
}

void GameobjectDragAndDrop::onFirstFrame() {
    instance = this;
}

void GameobjectDragAndDrop::onFrame() {
    // Presses and releases during the block are not handled later; a part has to be pressed anew
    // once it ends.
    if (IsPlaced) return;
    if (Input::pointerPressed()) pick();
    // Tested after the press, so a press and release within one frame still pick and let go in
    // order.
    if (Input::pointerReleased()) {
        release();
    } else if (isMouseDrag) {
        follow();
    }
}

SceneObject* GameobjectDragAndDrop::ReturnClickedObject() const {
    Camera* cam = Camera::main();
    if (!cam) return nullptr;
    Ray ray = cam->screenPointToRay(Vec3(Input::pointerPosition(), 0.0f));
    RaycastHit hit;
    // The length of the direction does not limit the cast; only the nearest hit counts.
    if (!physics().raycast(ray.origin, ray.direction * 10.0f, hit)) return nullptr;
    SceneObject& hitObject = hit.collider->object();
    // An untagged collider in front of a part blocks the pick, as the ray does not look behind the
    // nearest hit.
    return hitObject.compareTag("DragDrop") ? &hitObject : nullptr;
}

void GameobjectDragAndDrop::pick() {
    // A press that misses clears the target, so the release that follows has nothing to hop back.
    target = ReturnClickedObject();
    Camera* cam = Camera::main();
    if (!target || !cam) return;
    isMouseDrag = true;
    IsDropped = false;
    StartingPos = target->transform().position();
    screenPosition = cam->worldToScreenPoint(StartingPos);
    const Vec2 pointer = Input::pointerPosition();
    // The gap between the part's origin and the pointer at the same depth. If the origin is at x =
    // 2 and the pointer at 1.7, the offset is 0.3, and moving the pointer to 3 puts the part at
    // 3.3. Without it the part would jump to centre on the pointer.
    offset = StartingPos - cam->screenToWorldPoint(pointer.x, pointer.y, screenPosition.z);
}

void GameobjectDragAndDrop::release() {
    if (target && !IsDropped)
        JumpTween::start(*target, StartingPos, kHopHeight, kHops, kHopSeconds);
    isMouseDrag = false;
}

void GameobjectDragAndDrop::follow() {
    Camera* cam = Camera::main();
    if (!target || !cam) return;
    const Vec2 pointer = Input::pointerPosition();
    // Only the depth from the pick is reused; x and y come from the pointer each frame.
    target->transform().setPosition(
        cam->screenToWorldPoint(pointer.x, pointer.y, screenPosition.z) + offset);
}

void GameobjectDragAndDrop::Pick_Drop_Behave() {
    startRoutine(Behaviour());
}

Routine GameobjectDragAndDrop::Behaviour() {
    if (DragAbles* order = DragAbles::instance.get()) order->Pick_Drag_Drop();
    IsPlaced = true;
    // Cleared so that following does not resume when the block ends with the pointer still held.
    isMouseDrag = false;
    co_await waitSeconds(kPlacedBlockSeconds);
    IsPlaced = false;
}

BF_COMPONENT(GameobjectDragAndDrop)

} // namespace bf

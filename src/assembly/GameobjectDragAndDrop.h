#pragma once
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Drags the bike part under the pointer: a press picks the nearest collider along the main
/// camera's ray when it is tagged "DragDrop", the part then follows the pointer in the plane
/// parallel to the screen at the depth it was picked, keeping the grabbed point under the
/// pointer, and a release hops it back to where it was picked unless it has snapped into its
/// slot meanwhile. Picking a part clears `IsDropped`, so every part hops back.
class GameobjectDragAndDrop : public Component {
  public:
    static void describe(Describe<GameobjectDragAndDrop>& d);

    /// The one that ran its first frame last.
    static Ref<GameobjectDragAndDrop> instance;

    Ref<SceneObject> target;
    bool isMouseDrag = false;
    Vec3 screenPosition{0, 0, 0};
    Vec3 offset{0, 0, 0};
    bool IsPlaced = false;
    Vec3 StartingPos{0, 0, 0};
    bool IsDropped = false;

    void onFirstFrame() override;
    void onFrame() override;

    /// Starts `Behaviour`; bound to a UI event in the scene.
    void Pick_Drop_Behave();
    /// A part has been placed: the next pair becomes current and input rests for a second.
    Routine Behaviour();

    static constexpr float kHopHeight = 0.5f;
    static constexpr int kHops = 1;
    static constexpr float kHopSeconds = 0.5f;
    static constexpr float kPlacedBlockSeconds = 1.0f;

  private:
    SceneObject* ReturnClickedObject() const;
    void pick();
    void release();
    void follow();
};

} // namespace bf

#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Keeps a level's bike parts (children of "Drags") and their slots (children of "Drops")
/// as ordered pairs and opens them one after the other by their tags: the current part is
/// "DragDrop", its slot "Drop"; placed parts become "Dropped" and used slots "Untagged".
class DragAbles : public Component {
  public:
    static void describe(Describe<DragAbles>& d);

    /// The one that ran its first frame last.
    static Ref<DragAbles> instance;

    std::vector<Ref<SceneObject>> DragObjects;
    std::vector<Ref<SceneObject>> DropObjects;
    Ref<SceneObject> Drags;
    Ref<SceneObject> Drops;
    int ObjectCount = 0;

    void onFirstFrame() override;
    /// The current pair is done: retags it and opens the next one.
    void Pick_Drag_Drop();

  private:
    void collectPairs();
};

} // namespace bf

/*
 * Builds two parallel lists from the children of "Drags" and "Drops" and uses ObjectCount as the
 * index of the current pair. Pick_Drag_Drop closes that pair and opens the next by changing tags,
 * which the picking and slot contact code compare against. Collecting sets no tags, so the first
 * pair has to carry its own beforehand.
 */
#include "assembly/DragAbles.h"

#include "platform/core/Log.h"

namespace bf {

Ref<DragAbles> DragAbles::instance;

void DragAbles::describe(Describe<DragAbles>& d) {
    d.field("DragObjects", &DragAbles::DragObjects)
        .field("DropObjects", &DragAbles::DropObjects)
        .field("Drags", &DragAbles::Drags)
        .field("Drops", &DragAbles::Drops)
        .field("ObjectCount", &DragAbles::ObjectCount);
    d.op("Pick_Drag_Drop", &DragAbles::Pick_Drag_Drop);
}

void DragAbles::onFirstFrame() {
    instance = this;
    collectPairs();
}

void DragAbles::collectPairs() {
    Drags = object().findChild("Drags");
    Drops = object().findChild("Drops");
    DragObjects.clear();
    DropObjects.clear();
    const int parts = Drags ? Drags->childCount() : 0;
    const int slots = Drops ? Drops->childCount() : 0;
    if (slots < parts) {
        // A part without a slot could never be placed; the order stops before it.
        engineWarning("DragAbles on \"" + object().name() + "\": " + std::to_string(parts) +
                      " parts but " + std::to_string(slots) + " slots");
    }
    for (int i = 0; i < parts; ++i) {
        DragObjects.emplace_back(Drags->child(i));
        // An empty slot entry keeps both lists the same length, so one index is valid in both;
        // retag skips it. Slots beyond the last part are ignored.
        DropObjects.emplace_back(i < slots ? Drops->child(i) : nullptr);
    }
}

namespace {
void retag(const Ref<SceneObject>& o, const char* tag) {
    if (o) o->setTag(tag);
}
} // namespace

void DragAbles::Pick_Drag_Drop() {
    const int k = ObjectCount;
    // The count rises even when no pair is left, so it can exceed the number of parts.
    ObjectCount = k + 1;
    const int count = static_cast<int>(DragObjects.size());
    if (k < 0 || k >= count) return;
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    retag(DragObjects[at(k)], "Dropped");
    retag(DropObjects[at(k)], "Untagged");
    // With 3 parts, a call at k = 0 opens pair 1, while a call at k = 2 only closes the last pair.
    if (k + 1 < count) {
        retag(DragObjects[at(k + 1)], "DragDrop");
        retag(DropObjects[at(k + 1)], "Drop");
    }
}

BF_COMPONENT(DragAbles)

} // namespace bf

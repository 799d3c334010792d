/*
 * Checks how DragAbles pairs parts with slots and moves the open pair along. The tests call
 * Pick_Drag_Drop directly, without pointer or contact, so the tags show its effect alone. An open
 * pair is a part tagged "DragDrop" and a slot tagged "Drop" at the same index, and the fixture
 * opens pair 0 before the first call.
 */
#include "AssemblyFixture.h"

namespace bf::test {
namespace {

class OrderTest : public AssemblyFixture {};

TEST_F(OrderTest, PairsComeFromTheDragsAndDropsChildrenInOrder) {
    build();
    EXPECT_EQ(DragAbles::instance.get(), order);
    ASSERT_EQ(order->DragObjects.size(), static_cast<std::size_t>(kParts));
    ASSERT_EQ(order->DropObjects.size(), static_cast<std::size_t>(kParts));
    for (int i = 0; i < kParts; ++i) {
        EXPECT_EQ(order->DragObjects[static_cast<std::size_t>(i)].get(),
                  parts[static_cast<std::size_t>(i)]);
        EXPECT_EQ(order->DropObjects[static_cast<std::size_t>(i)].get(),
                  slots[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(order->Drags->name(), "Drags");
    EXPECT_EQ(order->Drops->name(), "Drops");
}

TEST_F(OrderTest, EachCallClosesThePairAndOpensTheNextUntilNoneIsLeft) {
    build();
    struct Step {
        int count;
        std::vector<std::string> partTags, slotTags;
    };
    // One row per call, holding the state after it. Call 1 turns part 0 to "Dropped", clears slot
    // 0 and opens pair 1. Call 3 closes the last pair, so calls 4 and 5 raise only the count and
    // must not reach past the end of the lists.
    const Step expected[] = {
        {1, {"Dropped", "DragDrop", "Untagged"}, {"Untagged", "Drop", "Untagged"}},
        {2, {"Dropped", "Dropped", "DragDrop"}, {"Untagged", "Untagged", "Drop"}},
        {3, {"Dropped", "Dropped", "Dropped"}, {"Untagged", "Untagged", "Untagged"}},
        {4, {"Dropped", "Dropped", "Dropped"}, {"Untagged", "Untagged", "Untagged"}},
        {5, {"Dropped", "Dropped", "Dropped"}, {"Untagged", "Untagged", "Untagged"}},
    };
    for (const Step& s : expected) {
        order->Pick_Drag_Drop();
        EXPECT_EQ(order->ObjectCount, s.count);
        for (int i = 0; i < kParts; ++i) {
            EXPECT_EQ(parts[static_cast<std::size_t>(i)]->tag(),
                      s.partTags[static_cast<std::size_t>(i)])
                << s.count;
            EXPECT_EQ(slots[static_cast<std::size_t>(i)]->tag(),
                      s.slotTags[static_cast<std::size_t>(i)])
                << s.count;
        }
    }
}

TEST_F(OrderTest, TheInstanceIsTheOneThatStartedLast) {
    build();
    SceneObject& other = world.createObject("OtherRig");
    auto& second = other.addComponent<DragAbles>();
    auto& secondDrag = world.createObject("OtherInput").addComponent<GameobjectDragAndDrop>();
    // The new components take over the instances when they start, which needs a frame after they
    // were added.
    run(1);
    EXPECT_EQ(DragAbles::instance.get(), &second);
    EXPECT_EQ(GameobjectDragAndDrop::instance.get(), &secondDrag);
    EXPECT_TRUE(second.DragObjects.empty()) << "no Drags child: no pairs";
}

} // namespace
} // namespace bf::test

/*
 * Follows a part from touching its slot to the switch of the mission step. The contact places the
 * part, closes the pair and opens the next at once; the hop takes half a second, pointer input
 * rests for one second and the mission counts up after 1.5. The tests step through these spans by
 * frames, so their waits are chosen to land before or after each limit.
 */
#include "AssemblyFixture.h"
#include "platform/core/Time.h"

namespace bf::test {
namespace {

class SnapTest : public AssemblyFixture {};

TEST_F(SnapTest, TouchingTheOpenSlotPlacesThePartAndOpensTheNextPair) {
    build();
    dragOntoSlot(0);
    EXPECT_TRUE(drag->IsPlaced);
    EXPECT_TRUE(drag->IsDropped);
    EXPECT_FALSE(drag->isMouseDrag);
    EXPECT_FALSE(slots[0]->activeSelf());
    EXPECT_EQ(order->ObjectCount, 1);
    EXPECT_EQ(parts[0]->tag(), "Dropped");
    EXPECT_EQ(slots[0]->tag(), "Untagged");
    EXPECT_EQ(parts[1]->tag(), "DragDrop");
    EXPECT_EQ(slots[1]->tag(), "Drop");
    EXPECT_LT(angleBetween(parts[0]->transform().rotation(), slots[0]->transform().rotation()),
              1e-3f)
        << "the rotation is taken at once";
    EXPECT_EQ(parts[0]->layer(), 0);
    EXPECT_EQ(parts[0]->child(0)->layer(), 0) << "a direct child";
    EXPECT_EQ(parts[0]->child(0)->child(0)->layer(), 8) << "deeper ones keep theirs";
    // Long enough for the hop to end but not for the 1.5 s wait. The slot is inactive by now, yet
    // its transform still gives the target place.
    seconds(0.5);
    expectNear(parts[0]->transform().position(), slots[0]->transform().position(), 0,
               "exactly in the slot, wherever the finger was");
    EXPECT_EQ(missions->MissionNum, 0);
    seconds(1.0);
    EXPECT_EQ(missions->MissionNum, 1) << "1.5 s after the contact";
    EXPECT_TRUE(steps[0]->activeSelf()) << "the switch waits for the fade";
    seconds(1.05);
    EXPECT_FALSE(steps[0]->activeSelf());
    EXPECT_TRUE(steps[1]->activeSelf());
}

TEST_F(SnapTest, PointerInputRestsForASecondAfterASnap) {
    build();
    dragOntoSlot(0);
    const Vec3 placedAt = slots[0]->transform().position();
    // Half a second of frames, so the rest is still running when the press below comes.
    pointer(PointerPhase::Up, 100, 100, 30); // within the second: ignored
    EXPECT_TRUE(drag->IsPlaced);
    pointer(PointerPhase::Down, screenOf(*parts[1]));
    EXPECT_EQ(drag->target.get(), parts[0]) << "a press within the second picks nothing";
    // With the 31 frames already run this makes 67, past the 60 of the rest.
    seconds(0.6);
    EXPECT_FALSE(drag->IsPlaced);
    // 40 frames outlast a hop of 30, so a part wrongly sent back would have left its slot by the
    // check.
    pointer(PointerPhase::Up, 100, 100, 40); // after it: nothing hops back
    expectNear(parts[0]->transform().position(), placedAt, 0, "stays in its slot");
}

TEST_F(SnapTest, OtherTagsDoNothing) {
    build();
    for (const char* tag : {"Untagged", "DragDrop", "Dropped"}) {
        slots[0]->setTag(tag);
        dragOntoSlot(0);
        EXPECT_TRUE(slots[0]->activeSelf()) << tag;
        EXPECT_EQ(order->ObjectCount, 0) << tag;
        // Lets the part hop back and come to rest, so the next tag is tried from the same start.
        pointer(PointerPhase::Up, 100, 100, 40);
    }
}

// A part is placed once, even when it touches the slot just opened for the next part during
// its hop (marking it only after the 1.5 s wait would place it twice and skip a part).
TEST_F(SnapTest, APlacedPartIgnoresTheNextOpenSlot) {
    build();
    dragOntoSlot(0);
    ASSERT_EQ(slots[1]->tag(), "Drop");
    // Puts the open slot in the path of part 0, which is still hopping, to force a second contact.
    slots[1]->transform().setPosition(parts[0]->transform().position());
    seconds(0.3);
    EXPECT_TRUE(slots[1]->activeSelf());
    EXPECT_EQ(order->ObjectCount, 1);
    EXPECT_EQ(parts[1]->tag(), "DragDrop");
    // Outlasts the 1.5 s wait, so a second placing would show up as a MissionNum of 2.
    seconds(3);
    EXPECT_EQ(missions->MissionNum, 1);
    EXPECT_TRUE(parts[0]->getComponent<DropCollisionDetection>()->isOnce());
}

TEST_F(SnapTest, APartWithoutChildrenChangesOnlyItsOwnLayer) {
    withTrim = false;
    build();
    // A sibling under the same parent on layer 8: it shows that the layer change goes down from
    // the part and not across.
    SceneObject& neighbour = world.createObject("Neighbour", parts[0]->parent());
    neighbour.setLayer(8);
    dragOntoSlot(0);
    EXPECT_EQ(parts[0]->layer(), 0);
    EXPECT_TRUE(parts[0]->getComponent<DropCollisionDetection>()->Childs.empty());
    EXPECT_EQ(neighbour.layer(), 8);
}

TEST_F(SnapTest, AtTimeScaleZeroTheHopAndTheWaitStandStill) {
    build();
    pointer(PointerPhase::Down, screenOf(*parts[0]));
    pointer(PointerPhase::Move, screenOf(*slots[0]), 3);
    ASSERT_FALSE(slots[0]->activeSelf());
    Time::setTimeScale(0);
    const Vec3 held = parts[0]->transform().position();
    // Runs 180 frames, in which scaled time does not advance. IsPlaced staying true shows that the
    // pointer rest also counts scaled time.
    seconds(3);
    expectNear(parts[0]->transform().position(), held, 0, "the hop waits");
    EXPECT_EQ(missions->MissionNum, 0);
    EXPECT_TRUE(drag->IsPlaced);
    Time::setTimeScale(1);
    seconds(1.6);
    EXPECT_EQ(missions->MissionNum, 1);
    expectNear(parts[0]->transform().position(), slots[0]->transform().position(), 0, "in place");
}

TEST_F(SnapTest, EveryPartInOrderFinishesTheAssembly) {
    build();
    for (int i = 0; i < kParts; ++i) {
        dragOntoSlot(i);
        pointer(PointerPhase::Up, screenOf(*slots[static_cast<std::size_t>(i)]));
        // Covers the 1.5 s wait and the fade of about a second, so the next step is active before
        // the next part is dragged.
        seconds(2.6);
        EXPECT_EQ(missions->MissionNum, i + 1);
        EXPECT_TRUE(steps[static_cast<std::size_t>(i + 1)]->activeSelf());
    }
    for (SceneObject* p : parts)
        EXPECT_EQ(p->tag(), "Dropped");
    EXPECT_FALSE(sink.hasEngineProblems());
}

} // namespace
} // namespace bf::test

/*
 * Covers picking a part, moving it with the pointer and sending it back on release. A press casts
 * a ray from the camera and picks the first collider hit if its tag is "DragDrop"; the part then
 * follows at the depth it had, and a release away from the slot starts a half-second hop to where
 * it was picked. Positions are taken through screenOf, so the tests hold for whatever place the
 * camera has at that moment.
 */
#include "AssemblyFixture.h"
#include "platform/core/Time.h"

namespace bf::test {
namespace {

class DragTest : public AssemblyFixture {};

TEST_F(DragTest, OnlyAPartTaggedDragDropIsPicked) {
    build();
    struct Case {
        const char* tag;
        bool picked;
    };
    const Case cases[] = {
        {"Dropped", false}, {"Untagged", false}, {"Drop", false}, {"DragDrop", true}};
    // The tag that may be picked comes last, so the target is still empty while the others are
    // tried. The 40 frames after each release let a hop back finish.
    for (const Case& c : cases) {
        parts[1]->setTag(c.tag);
        pointer(PointerPhase::Down, screenOf(*parts[1]));
        EXPECT_EQ(drag->target.get() == parts[1], c.picked) << c.tag;
        EXPECT_EQ(drag->isMouseDrag, c.picked) << c.tag;
        pointer(PointerPhase::Up, screenOf(*parts[1]), 40);
    }
}

TEST_F(DragTest, APressOnNothingForgetsThePreviousPartAndItsReleaseSendsNothingBack) {
    build();
    pointer(PointerPhase::Down, screenOf(*parts[0]));
    ASSERT_EQ(drag->target.get(), parts[0]);
    pointer(PointerPhase::Up, screenOf(*parts[0]), 40);
    // Near the corner of the screen, where no part or slot lies.
    pointer(PointerPhase::Down, 5, 5);
    EXPECT_FALSE(drag->target);
    EXPECT_FALSE(drag->isMouseDrag);
}

TEST_F(DragTest, APartBehindAnotherColliderCannotBePicked) {
    build();
    SceneObject& wall = world.createObject("Wall");
    // Halfway between camera and part, here (-2, -1, -5), is on the line of sight, so the ray
    // meets the wall first.
    wall.transform().setPosition(
        (parts[0]->transform().position() + camera->transform().position()) * 0.5f);
    wall.addComponent<BoxCollider>();
    // Gives the physics time to take in the new collider before the ray is cast.
    run(2);
    pointer(PointerPhase::Down, screenOf(*parts[0]));
    EXPECT_FALSE(drag->target);
}

TEST_F(DragTest, AFarPartIsPickedAsTheRayHasNoLength) {
    build();
    // About 2000 units from the camera, so a ray with a usual limit such as 1000 would miss it.
    parts[0]->transform().setPosition({0, 0, 2000});
    run(2);
    pointer(PointerPhase::Down, screenOf(*parts[0]));
    EXPECT_EQ(drag->target.get(), parts[0]);
}

// The grabbed point stays under the pointer and the depth stays what it was, at any
// screen size.
class DragSizeTest : public AssemblyFixture,
                     public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(DragSizeTest, DraggingKeepsTheDepthAndTheGrabbedPointUnderThePointer) {
    build(GetParam().first, GetParam().second);
    // Moved and tilted so that depth along the view differs from world z; a drag that merely kept
    // z would fail here.
    camera->transform().setPosition({1, 3, -12});
    camera->transform().lookAt({0, 0, 0});
    const Vec3 start = parts[0]->transform().position();
    const Vec3 partScreen = screenOf(*parts[0]);
    // The offset must survive every move. With the grab at +6, -4 from the centre, a pointer at
    // (100, 80) has to leave the centre at (94, 84).
    const Vec3 grab = partScreen + Vec3(6, -4, 0); // off the part's centre, still on it
    pointer(PointerPhase::Down, grab);
    ASSERT_EQ(drag->target.get(), parts[0]);
    expectNear(parts[0]->transform().position(), start, 1e-4f, "the press frame leaves it");
    expectNear(drag->StartingPos, start, 0, "starting position");
    EXPECT_NEAR(drag->screenPosition.z, partScreen.z, 1e-4f);
    const Vec2 moves[] = {
        {100, 80}, {float(Screen::width()) - 50, 20}, {300, float(Screen::height()) - 10}};
    for (const Vec2& m : moves) {
        pointer(PointerPhase::Move, m.x, m.y);
        const Vec3 now = screenOf(*parts[0]);
        EXPECT_NEAR(now.z, partScreen.z, 1e-3f) << "depth at " << m.x << "," << m.y;
        EXPECT_NEAR(now.x - m.x, partScreen.x - grab.x, 1e-2f);
        EXPECT_NEAR(now.y - m.y, partScreen.y - grab.y, 1e-2f);
    }
}

// One landscape and one portrait size, as the far moves are computed from the screen's width and
// height.
INSTANTIATE_TEST_SUITE_P(Screens, DragSizeTest,
                         testing::Values(std::pair{1920, 1080}, std::pair{720, 1280}));

TEST_F(DragTest, AReleasedPartHopsBackToWhereItWasPicked) {
    build();
    const Vec3 start = parts[0]->transform().position();
    pointer(PointerPhase::Down, screenOf(*parts[0]));
    pointer(PointerPhase::Move, 1500, 300, 2);
    const Vec3 released = parts[0]->transform().position();
    pointer(PointerPhase::Up, 1500, 300);
    // The hop begins in this frame with no progress yet, so the part has not moved.
    expectNear(parts[0]->transform().position(), released, 1e-4f, "the release frame");
    run(15); // halfway: 0.25 s after the hop began in the release frame
    const Vec3 middle = (released + start) * 0.5f;
    // Halfway through the hop the part is at the midpoint of its path, raised by the 0.5 height of
    // the arc.
    expectNear(parts[0]->transform().position(), middle + Vec3(0, 0.5f, 0), 2e-3f, "the peak");
    run(15);
    // No tolerance: the hop has to end on the stored start itself, not on a rounded last step.
    expectNear(parts[0]->transform().position(), start, 0, "exactly back");
    EXPECT_FALSE(drag->isMouseDrag);
    EXPECT_EQ(parts[0]->tag(), "DragDrop") << "it stays the current part";
}

TEST_F(DragTest, AtTimeScaleZeroTheHopBackWaits) {
    build();
    const Vec3 start = parts[0]->transform().position();
    pointer(PointerPhase::Down, screenOf(*parts[0]));
    pointer(PointerPhase::Move, 1500, 300, 2);
    Time::setTimeScale(0);
    // The release is still handled while time stands; only the hop it starts is held back. No
    // further event is sent, so the return below comes from this one.
    pointer(PointerPhase::Up, 1500, 300, 60);
    const Vec3 held = parts[0]->transform().position();
    EXPECT_GT(glm::distance(held, start), 1.0f);
    Time::setTimeScale(1);
    // 36 frames, just over the 30 the hop needs.
    seconds(0.6);
    expectNear(parts[0]->transform().position(), start, 0, "back once time runs");
}

} // namespace
} // namespace bf::test

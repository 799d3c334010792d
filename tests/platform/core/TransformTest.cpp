/*
 * Checks the rotation conventions and how an object's pose and active state follow its parents.
 * The Euler conversions are called directly, while the other tests build small hierarchies in a
 * World and read them back without running a frame. Poses are compared within a tolerance, since
 * the conversions round.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"

namespace bf {
namespace {

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, EulerConventions) {
    // Positive y turns forward (+z) to the right, positive x tips it down, and positive z leans up
    // towards -x.
    expectNear(eulerToQuat({0, 90, 0}) * kWorldForward, {1, 0, 0});
    expectNear(eulerToQuat({90, 0, 0}) * kWorldForward, {0, -1, 0});
    expectNear(eulerToQuat({0, 0, 90}) * kWorldUp, {-1, 0, 0});
    // z, then x, then y
    Quat q = eulerToQuat({30, 40, 50});
    // A quaternion product applies its rightmost factor first, so this turns 50 about z, then 30
    // about x, then 40 about y.
    Quat manual = glm::angleAxis(glm::radians(40.0f), Vec3(0, 1, 0)) *
                  glm::angleAxis(glm::radians(30.0f), Vec3(1, 0, 0)) *
                  glm::angleAxis(glm::radians(50.0f), Vec3(0, 0, 1));
    // q and -q are the same rotation, so only the size of the dot product counts, and 1 means
    // equal.
    EXPECT_NEAR(std::abs(glm::dot(q, manual)), 1.0f, 1e-5f);
}

TEST(TransformTest, EulerReadsBackIn0To360) {
    // Every x here lies within 90 degrees of level. Beyond that a second triple describes the same
    // rotation: (100, 0, 0) equals (80, 180, 180), so it need not read back as written.
    for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 270, 1), Vec3(0, 359, 0), Vec3(80, 0, 200)}) {
        expectNear(quatToEuler(eulerToQuat(e)), e, 1e-2f);
    }
    // Straight up, y and z turn about the same line and cannot be told apart; with both at 0 they
    // must read back as 0.
    expectNear(quatToEuler(eulerToQuat({-90, 0, 0})), {270, 0, 0}, 1e-2f);
}

TEST(TransformTest, ReparentKeepsWorldPoseOrLocalPose) {
    World world;
    SceneObject& parent = world.createObject("parent");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    SceneObject& a = world.createObject("a");
    a.transform().setPosition({1, 2, 3});
    // Keeping the world pose means that the local values make up for the parent: under a scale of
    // 2 the local scale has to become 0.5.
    a.setParent(&parent, true);
    expectNear(a.transform().position(), {1, 2, 3});
    expectNear(a.transform().lossyScale(), {1, 1, 1});
    SceneObject& b = world.createObject("b");
    b.transform().setLocalPosition({1, 0, 0});
    b.setParent(&parent, false);
    expectNear(b.transform().localPosition(), {1, 0, 0});
    expectNear(b.transform().position(), {10, 0, -2}); // right of a y-90 parent is -z, scaled 2
    parent.transform().setPosition({0, 0, 0});
    expectNear(b.transform().position(), {0, 0, -2}); // children follow
}

TEST(TransformTest, LookAtTurnsForwardToThePoint) {
    World world;
    SceneObject& o = world.createObject("o");
    o.transform().setPosition({1, 1, 1});
    o.transform().lookAt({1, 1, 5});
    expectNear(o.transform().forward(), {0, 0, 1});
    o.transform().lookAt({4, 1, 1});
    expectNear(o.transform().forward(), {1, 0, 0});
    expectNear(o.transform().up(), {0, 1, 0});
}

TEST(TransformTest, ReparentingUnderAnInactiveParentDeactivates) {
    World world;
    SceneObject& off = world.createObject("off");
    off.setActive(false);
    SceneObject& o = world.createObject("o");
    o.setParent(&off);
    // The object's own switch is untouched; only the state that includes its parents goes off.
    EXPECT_TRUE(o.activeSelf());
    EXPECT_FALSE(o.activeInHierarchy());
    o.setParent(nullptr);
    EXPECT_TRUE(o.activeInHierarchy());
    // An object that loses its parent goes to the end of the root list.
    EXPECT_EQ(world.roots().back(), &o);
}

} // namespace
} // namespace bf

namespace bf {
namespace {

TEST(TransformTest, ChangeCountMovesWhenTheWorldPoseMayHaveChanged) {
    World world;
    SceneObject& parent = world.createObject("parent");
    SceneObject& child = world.createObject("child", &parent);
    (void)child.transform().position();
    const std::uint32_t before = child.transform().changeCount();
    (void)child.transform().position();
    EXPECT_EQ(child.transform().changeCount(), before); // reading changes nothing
    parent.transform().setPosition({1, 0, 0});
    // The child's pose is not read first, so the parent's move has to show in the count by itself.
    const std::uint32_t afterParent = child.transform().changeCount();
    EXPECT_NE(afterParent, before);
    child.transform().setLocalScale({2, 2, 2}); // not read since: still counted as changed
    (void)child.transform().position();
    child.transform().setLocalRotation(eulerToQuat({0, 30, 0}));
    EXPECT_NE(child.transform().changeCount(), afterParent);
}

} // namespace
} // namespace bf

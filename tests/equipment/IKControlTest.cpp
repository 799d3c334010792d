/*
 * Builds a figure with four two-bone limbs and checks that inverse kinematics pulls its hands and
 * feet to goal objects, follows those goals and lets go when switched off. The constructor leaves
 * the figure inactive, so a test can still change the switch or the goal slots before
 * setActive(true) lets it start. After run(), tests compare the controller's goal weights and the
 * world positions of the end bones.
 */
#include <gtest/gtest.h>

#include "equipment/IKControl.h"
#include "platform/animation/AnimationAsset.h"
#include "platform/animation/AnimationController.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace bf::test {
namespace {

// The names of each limb run from its root to its end and must match the objects that limb()
// creates. The state has no clip, so the pose as built serves as the animated pose.
const char* kRig = R"({ "format": 1, "states": [ { "name": "Stand" } ],
  "rig": { "leftHand": ["LeftArm", "LeftForeArm", "LeftHand"],
           "rightHand": ["RightArm", "RightForeArm", "RightHand"],
           "leftFoot": ["LeftUpLeg", "LeftLeg", "LeftFoot"],
           "rightFoot": ["RightUpLeg", "RightLeg", "RightFoot"] } })";

/// A figure with four two-bone limbs, IKControl on it, and four goal objects within reach.
class LimbIk : public testing::Test {
  protected:
    LimbIk() {
        figure = &world.createObject("Figure");
        figure->setActive(false);
        limb("LeftArm", "LeftForeArm", "LeftHand", {-0.3f, 1.5f, 0});
        limb("RightArm", "RightForeArm", "RightHand", {0.3f, 1.5f, 0});
        limb("LeftUpLeg", "LeftLeg", "LeftFoot", {-0.15f, 0.9f, 0});
        limb("RightUpLeg", "RightLeg", "RightFoot", {0.15f, 0.9f, 0});
        anim = &figure->addComponent<AnimationController>();
        std::string error;
        auto asset = AnimationAsset::parse(kRig, "rig.anim.json", "Rig", error);
        EXPECT_TRUE(asset) << error;
        anim->setAsset(asset);
        ik = &figure->addComponent<IKControl>();
        ik->player = figure;
        ik->ikActive = true;
        handle = &world.createObject("Handle");
        // The handle is placed before its children, whose goals are then set in world space. The
        // grips are about 0.46 from the shoulders and the pedals 0.5 from the hips, within the 0.6
        // reach of a limb.
        handle->transform().setPosition({0, 1.2f, 0.35f});
        goal(ik->IKPoints.leftHand, "GripL", {-0.3f, 1.2f, 0.35f});
        goal(ik->IKPoints.rightHand, "GripR", {0.3f, 1.2f, 0.35f});
        rightFootGoal = goal(ik->IKPoints.rightFoot, "PedalR", {0.15f, 0.5f, 0.3f});
        leftFootGoal = goal(ik->IKPoints.leftFoot, "PedalL", {-0.15f, 0.5f, 0.3f});
    }
    // Both bones are 0.3 long and hang straight down. An arm rooted at height 1.5 therefore ends
    // at 0.9 and a leg rooted at 0.9 ends at 0.3, the heights expected when nothing pulls.
    void limb(const char* upper, const char* lower, const char* end, Vec3 at) {
        SceneObject& u = world.createObject(upper, figure);
        u.transform().setLocalPosition(at);
        SceneObject& l = world.createObject(lower, &u);
        l.transform().setLocalPosition({0, -0.3f, 0});
        world.createObject(end, &l).transform().setLocalPosition({0, -0.3f, 0});
    }
    SceneObject* goal(Ref<SceneObject>& slot, const char* name, Vec3 at) {
        SceneObject& g = world.createObject(name, handle);
        g.transform().setPosition(at);
        // The 20 degree turn makes the goal's rotation differ from a default one, so a rotation
        // that was not passed on would be noticed.
        g.transform().setRotation(eulerToQuat({0, 20, 0}));
        slot = &g;
        return &g;
    }
    Vec3 bone(const char* name) const {
        return world.findByPath(std::string("/Figure/") + name)->transform().position();
    }
    // Bones are nested, so the full path is needed, such as
    // /Figure/RightArm/RightForeArm/RightHand.
    Vec3 end(const char* upper, const char* lower, const char* name) const {
        return bone((std::string(upper) + "/" + lower + "/" + name).c_str());
    }
    Vec3 rightHand() const { return end("RightArm", "RightForeArm", "RightHand"); }
    Vec3 leftFoot() const { return end("LeftUpLeg", "LeftLeg", "LeftFoot"); }
    void run(int n) {
        for (int i = 0; i < n; ++i)
            world.frame();
    }
    static float distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

    World world;
    SceneObject* figure = nullptr;
    SceneObject* handle = nullptr;
    SceneObject* rightFootGoal = nullptr;
    SceneObject* leftFootGoal = nullptr;
    AnimationController* anim = nullptr;
    IKControl* ik = nullptr;
};

TEST_F(LimbIk, AllFourLimbsArePulledWithFullWeightToTheirGoals) {
    figure->setActive(true);
    run(2);
    for (IkGoal g : {IkGoal::LeftHand, IkGoal::RightHand, IkGoal::LeftFoot, IkGoal::RightFoot}) {
        EXPECT_EQ(anim->ikGoal(g).positionWeight, 1);
        EXPECT_EQ(anim->ikGoal(g).rotationWeight, 1);
    }
    EXPECT_LT(distance(rightHand(), {0.3f, 1.2f, 0.35f}), 1e-3f);
    EXPECT_LT(distance(leftFoot(), {-0.15f, 0.5f, 0.3f}), 1e-3f);
    EXPECT_NEAR(angleBetween(anim->ikGoal(IkGoal::RightFoot).rotation, eulerToQuat({0, 20, 0})), 0,
                1e-2);
}

TEST_F(LimbIk, GoalsOnMovingEquipmentCarryTheLimbsWithThem) {
    figure->setActive(true);
    run(2);
    // The goals are children of the handle and move 0.1 forward with it. The grips are now about
    // 0.54 from the shoulders, still in reach, and a single frame has to be enough for the hand to
    // catch up.
    handle->transform().setPosition({0, 1.2f, 0.45f});
    run(1);
    EXPECT_LT(distance(rightHand(), {0.3f, 1.2f, 0.45f}), 1e-3f);
}

TEST_F(LimbIk, WithOnlyTheHandsWiredTheFeetKeepTheirAnimatedPose) {
    // The slots are emptied before the figure starts. A weight of zero then leaves the foot
    // hanging at height 0.3 instead of dragging it towards the origin.
    ik->IKPoints.rightFoot = nullptr;
    ik->IKPoints.leftFoot = nullptr;
    figure->setActive(true);
    run(2);
    EXPECT_EQ(anim->ikGoal(IkGoal::LeftFoot).positionWeight, 0);
    EXPECT_EQ(anim->ikGoal(IkGoal::RightFoot).rotationWeight, 0);
    EXPECT_LT(distance(leftFoot(), {-0.15f, 0.3f, 0}), 1e-4f) << "not pulled to a zero goal";
    EXPECT_LT(distance(rightHand(), {0.3f, 1.2f, 0.35f}), 1e-3f);
}

TEST_F(LimbIk, OffLeavesEveryLimbToTheAnimation) {
    ik->ikActive = false;
    figure->setActive(true);
    run(2);
    for (IkGoal g : {IkGoal::LeftHand, IkGoal::RightHand, IkGoal::LeftFoot, IkGoal::RightFoot})
        EXPECT_EQ(anim->ikGoal(g).positionWeight, 0);
    EXPECT_LT(distance(rightHand(), {0.3f, 0.9f, 0}), 1e-4f);
}

TEST_F(LimbIk, SwitchedOffAfterPinningTheLimbsReturnToTheAnimation) {
    figure->setActive(true);
    run(2);
    // Two frames have already set full weights. Unless these are taken back, the limbs would stay
    // pinned to their last goals.
    ik->ikActive = false;
    run(2);
    EXPECT_LT(distance(rightHand(), {0.3f, 0.9f, 0}), 1e-4f);
    EXPECT_LT(distance(leftFoot(), {-0.15f, 0.3f, 0}), 1e-4f);
}

TEST_F(LimbIk, ADisabledAnimationControllerIsLeftAlone) {
    figure->setActive(true);
    // IKControl itself stays enabled with ikActive set, so weights of zero show that it wrote no
    // goals to the disabled controller.
    anim->setEnabled(false);
    run(2);
    for (IkGoal g : {IkGoal::LeftHand, IkGoal::RightHand, IkGoal::LeftFoot, IkGoal::RightFoot})
        EXPECT_EQ(anim->ikGoal(g).positionWeight, 0);
}

} // namespace
} // namespace bf::test

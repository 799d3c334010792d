/*
 * Checks that inverse kinematics moves a three-bone arm to a goal, through the animation
 * controller and by calling the two-bone solver directly. The fixture builds a worker with a
 * shoulder, elbow and hand, plus a component whose hook passes its fields to the controller during
 * the IK pass. A test therefore changes the setter's fields, steps the world and reads the bones
 * back in world space. At rest the arm hangs straight down with its hand at height 0.9, the value
 * that tests without an active goal expect to find again.
 */
#include <glm/gtx/quaternion.hpp>

#include "AnimTestSupport.h"
#include "platform/animation/TwoBoneIk.h"

namespace bf::test {
namespace {

/// Sets one goal in the IK pass, as the game's limb components do.
class GoalSetter : public Component {
  public:
    IkGoal goal = IkGoal::RightHand;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    float positionWeight = 1;
    float rotationWeight = 0;
    // Counts hook runs, so a test can tell a hook that never ran from one that ran without effect.
    int calls = 0;
    void onIkPass(AnimationController& c) override {
        ++calls;
        c.setIkPositionWeight(goal, positionWeight);
        c.setIkRotationWeight(goal, rotationWeight);
        c.setIkPosition(goal, position);
        c.setIkRotation(goal, rotation);
    }
};
BF_COMPONENT(GoalSetter)

const char* kRig = R"({ "format": 1, "states": [ { "name": "Stand" } ],
  "rig": { "rightHand": ["Shoulder", "Elbow", "Hand"] } })";

// The arm has two bones of 0.3, so its full reach is 0.6 from the shoulder at (0, 1.5, 0). The
// bone names must match those in kRig, since the rig refers to its bones by name.
class IkPassTest : public testing::Test {
  protected:
    IkPassTest() {
        SceneObject& worker = world.createObject("Worker");
        shoulder = &world.createObject("Shoulder", &worker);
        shoulder->transform().setLocalPosition({0, 1.5f, 0});
        elbow = &world.createObject("Elbow", shoulder);
        elbow->transform().setLocalPosition({0, -0.3f, 0});
        hand = &world.createObject("Hand", elbow);
        hand->transform().setLocalPosition({0, -0.3f, 0});
        setter = &worker.addComponent<GoalSetter>();
        ctl = &worker.addComponent<AnimationController>();
        ctl->setAsset(parseAsset(kRig));
    }
    Vec3 handAt() const { return hand->transform().position(); }
    // Measured between world positions, so a solver that moved the elbow instead of only rotating
    // the bones would change the result.
    float upperLength() const {
        return glm::length(elbow->transform().position() - shoulder->transform().position());
    }
    float lowerLength() const {
        return glm::length(hand->transform().position() - elbow->transform().position());
    }

    World world;
    SceneObject* shoulder = nullptr;
    SceneObject* elbow = nullptr;
    SceneObject* hand = nullptr;
    GoalSetter* setter = nullptr;
    AnimationController* ctl = nullptr;
};

void expectNear(const Vec3& a, const Vec3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class ReachableTarget : public IkPassTest, public testing::WithParamInterface<Vec3> {};

TEST_P(ReachableTarget, HandReachesTheGoalAndBonesKeepTheirLengths) {
    setter->position = GetParam();
    // Runs more than one frame, so a result that drifted when solved again from the last pose
    // would miss the tolerance.
    frames(world, 3);
    EXPECT_TRUE(ctl->hasLimb(IkGoal::RightHand));
    expectNear(handAt(), GetParam(), 1e-4f);
    EXPECT_NEAR(upperLength(), 0.3f, 1e-5);
    EXPECT_NEAR(lowerLength(), 0.3f, 1e-5);
}

// The targets lie within the 0.6 reach. (0, 1.5, 0.55) is nearly full stretch, (0, 0.95, 0) lies
// on the line of the hanging arm, and the last one, about 0.12 from the shoulder, folds the arm
// tightly.
INSTANTIATE_TEST_SUITE_P(Targets, ReachableTarget,
                         testing::Values(Vec3(0.3f, 1.2f, 0.2f), Vec3(0, 1.5f, 0.55f),
                                         Vec3(-0.2f, 1.7f, -0.1f), Vec3(0, 0.95f, 0),
                                         Vec3(0.1f, 1.45f, 0.05f)));

TEST_F(IkPassTest, UnreachableTargetStretchesTheLimbStraightAlongTheLine) {
    // The target is 2 away along +x at shoulder height. The limb keeps its length, so the elbow
    // ends at x = 0.3 and the hand at x = 0.6.
    setter->position = {2, 1.5f, 0};
    world.frame();
    expectNear(handAt(), {0.6f, 1.5f, 0}, 1e-4f);
    expectNear(elbow->transform().position(), {0.3f, 1.5f, 0}, 1e-4f);
}

TEST_F(IkPassTest, RotationGoalTurnsTheHand) {
    setter->position = {0.3f, 1.2f, 0.2f};
    setter->rotationWeight = 1;
    // The position goal stays at full weight here, so the hand must take this world rotation while
    // the arm is bent towards the target.
    setter->rotation = eulerToQuat({30, 60, 10});
    world.frame();
    EXPECT_LT(angleBetween(hand->transform().rotation(), setter->rotation), 0.01f);
}

TEST_F(IkPassTest, HalfWeightMeetsHalfwayAndDoesNotCreepOverFrames) {
    setter->position = {0.3f, 1.2f, 0.2f};
    setter->positionWeight = 0.5f;
    const Vec3 rest = handAt();
    // The rest position (0, 0.9, 0) and the goal (0.3, 1.2, 0.2) give (0.15, 1.05, 0.1). It is
    // taken before the first frame, because blending from the last solved pose instead of the rest
    // pose would bring the hand closer to the goal each frame.
    const Vec3 halfway = rest + (setter->position - rest) * 0.5f;
    for (int i = 0; i < 5; ++i) {
        world.frame();
        expectNear(handAt(), halfway, 1e-4f);
    }
}

TEST_F(IkPassTest, GoalsSetOnlyWhileAHookSetsThemAndThePoseReturns) {
    setter->position = {0.3f, 1.2f, 0.2f};
    world.frame();
    setter->setEnabled(false); // no hook: the weights are cleared before the next pass
    world.frame();
    expectNear(handAt(), {0, 0.9f, 0}, 1e-5f);
}

TEST_F(IkPassTest, DisabledControllerRunsNoIkPass) {
    setter->position = {0.3f, 1.2f, 0.2f};
    ctl->setEnabled(false);
    frames(world, 2);
    // The setter itself stays enabled, so a count of zero shows that the disabled controller does
    // not call the hook.
    EXPECT_EQ(setter->calls, 0);
    expectNear(handAt(), {0, 0.9f, 0}, 1e-6f);
}

TEST_F(IkPassTest, GoalFollowsAMovingObjectEveryFrame) {
    for (int i = 0; i < 10; ++i) {
        // The goal moves 0.03 per frame and stays in reach: the farthest, at i = 9, is about 0.52
        // from the shoulder. Checking right after each frame leaves no room for a lag of one
        // frame.
        setter->position = {0.03f * static_cast<float>(i), 1.1f, 0.2f};
        world.frame();
        expectNear(handAt(), setter->position, 1e-4f);
    }
}

TEST_F(IkPassTest, RigBonesThatAreMissingAreReportedOnceAndSkipped) {
    CaptureSink sink;
    world.log().addSink(&sink);
    // The scene has no Hip, Knee or Foot, while the right arm still resolves. Three frames must
    // give one warning in total, and a goal for the absent limb must leave the arm at rest.
    ctl->setAsset(parseAsset(R"({ "format": 1, "states": [ { "name": "Stand" } ],
      "rig": { "rightHand": ["Shoulder", "Elbow", "Hand"], "leftFoot": ["Hip", "Knee", "Foot"] } })"));
    setter->goal = IkGoal::LeftFoot;
    setter->position = {0, 0, 1};
    frames(world, 3);
    EXPECT_FALSE(ctl->hasLimb(IkGoal::LeftFoot));
    EXPECT_TRUE(ctl->hasLimb(IkGoal::RightHand));
    EXPECT_EQ(engineWarnings(sink), 1);
    expectNear(handAt(), {0, 0.9f, 0}, 1e-6f);
    // The sink is a local that dies before the fixture's world, so the log must let go of it
    // first.
    world.log().removeSink(&sink);
}

TEST(TwoBoneSolver, BendsOnTheSideTheElbowAlreadyIs) {
    World world;
    SceneObject& a = world.createObject("A");
    SceneObject& b = world.createObject("B", &a);
    b.transform().setLocalPosition({0.2f, -0.3f, 0}); // elbow out to +x
    SceneObject& c = world.createObject("C", &b);
    c.transform().setLocalPosition({-0.2f, -0.3f, 0});
    // Each bone is about 0.36 long and the target is 0.5 away, so the elbow must stand about 0.26
    // off the line. A solution on the other side would give x near -0.26.
    solveTwoBone(a.transform(), b.transform(), c.transform(), {0, -0.5f, 0}, {0, 0, 1});
    expectNear(c.transform().position(), {0, -0.5f, 0}, 1e-4f);
    EXPECT_GT(b.transform().position().x, 0.1f);
}

} // namespace
} // namespace bf::test

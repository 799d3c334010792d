/*
 * Checks how two crane controllers and a robotic arm controller turn stick input into joint poses
 * held within limits. A test builds a small object tree and runs a first frame so that the
 * controllers start and record their joints, then sets the stick and reads local positions or yaw
 * after further frames. A default frame is a sixtieth of a second, so expected values follow from
 * the frame count. The stick, the time scale and the controllers' instance pointers are reached
 * without a world, so tests that depend on them set them explicitly. The angle clamp and the
 * registered field order are checked without a world.
 */
#include <gtest/gtest.h>

#include "equipment/CeilingCraneController.h"
#include "equipment/CeilingCraneControllerRB.h"
#include "equipment/ClampAngle.h"
#include "equipment/RoboticArmController.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace bf::test {
namespace {

// Limits beyond a full turn make the strict comparison visible: within 0..400 an angle of 360
// stays 360, while wrapping it would give 0. The row for -360 shows the same at the lower end. An
// angle inside one turn is only clamped, as 2.5 becoming 2 shows.
TEST(ClampAngleTest, WrapsOnceBeyondAFullTurnThenClamps) {
    struct Case {
        float angle, min, max, expected;
    };
    const Case cases[] = {
        {-400, -20, 80, -20}, // wrapped to -40, then clamped
        {400, -20, 80, 40},   // wrapped to 40, inside the limits
        {360, 0, 400, 360},   // the tests are strict: 360 is kept
        {-360, -400, 400, -360}, {50, -20, 80, 50}, {-30, -20, 80, -20}, {2.5f, -2, 2, 2},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(ClampAngle(c.angle, c.min, c.max), c.expected)
            << c.angle << " in " << c.min << ".." << c.max;
    }
}

// Scene files and scripts name these fields; both cranes list the same ones, in order.
TEST(CraneFields, BothCranesRegisterOneTableTheRbCraneAfterItsBody) {
    // The lists are compared as vectors, so a renamed, added, missing or moved field fails the
    // test. The spellings, Magent and ySpeedMAgnet included, are the keys themselves and must
    // match character for character.
    const std::vector<std::string> shared = {"SlidingRail",
                                             "Magent",
                                             "ySpeed",
                                             "ySpeedMAgnet",
                                             "xMinLimit_SlidingRail",
                                             "xMaxLimit_SlidingRail",
                                             "xMinLimit_Magent",
                                             "xMaxLimit_Magent",
                                             "rotationSpeed",
                                             "xOfMagent",
                                             "yOfMagent",
                                             "zOfMagent",
                                             "xOfSlidingRail",
                                             "yOfSlidingRail",
                                             "zOfSlidingRail",
                                             "XMotion",
                                             "YMotion",
                                             "DropPoint"};
    auto names = [](const char* type) {
        std::vector<std::string> out;
        const TypeInfo* t = TypeRegistry::get().find(type);
        EXPECT_TRUE(t) << type;
        // EXPECT_TRUE records a failure but does not leave the lambda, and ASSERT_TRUE cannot be
        // used in a function that returns a value. This check keeps an unknown type from being
        // dereferenced; the empty list then fails the comparison as well.
        if (t) {
            for (const FieldInfo& f : t->fields)
                out.push_back(f.name);
        }
        return out;
    };
    EXPECT_EQ(names("CeilingCraneController"), shared);
    std::vector<std::string> rb = {"RB"};
    rb.insert(rb.end(), shared.begin(), shared.end());
    EXPECT_EQ(names("CeilingCraneControllerRB"), rb);
}

class JointControl : public testing::Test {
  protected:
    // The instance pointers are static, so a value could reach one test from another. The arm
    // keeps the first instance to start, and an empty pointer lets the test's own arm take that
    // place.
    void SetUp() override {
        CeilingCraneController::instance = nullptr;
        CeilingCraneControllerRB::instance = nullptr;
        RoboticArmController::instance = nullptr;
    }
    template <class Crane> Crane& crane(const char* name, float railX = 0, float magnetX = 0) {
        return crane<Crane>(world, name, railX, magnetX);
    }
    // The magnet is a child of the rail, so its local x is measured from the rail and does not
    // change when the rail moves. The distinct y and z values (8 and 1, -0.5 and 2) reveal a write
    // to the wrong axis. Both joints are assigned before the caller runs a frame, so the
    // controller starts with them in place.
    template <class Crane>
    static Crane& crane(World& w, const char* name, float railX = 0, float magnetX = 0) {
        SceneObject& root = w.createObject(name);
        SceneObject& rail = w.createObject("SlidingRail", &root);
        rail.transform().setLocalPosition({railX, 8, 1});
        SceneObject& magnet = w.createObject("Magent", &rail);
        magnet.transform().setLocalPosition({magnetX, -0.5f, 2});
        auto& c = root.addComponent<Crane>();
        c.SlidingRail = &rail;
        c.Magent = &magnet;
        return c;
    }
    RoboticArmController& arm(const char* name, float mainY = 0, float highY = 0) {
        return arm(world, name, mainY, highY);
    }
    // HighArm hangs under MainArm, so its yaw is relative to the main arm. The x angle of 10 and
    // the z angle of 5 are not zero, so a controller that dropped them while turning y would be
    // noticed.
    static RoboticArmController& arm(World& w, const char* name, float mainY = 0, float highY = 0) {
        SceneObject& root = w.createObject(name);
        SceneObject& mainArm = w.createObject("MainArm", &root);
        mainArm.transform().setLocalEulerAngles({10, mainY, 0});
        SceneObject& highArm = w.createObject("HighArm", &mainArm);
        highArm.transform().setLocalEulerAngles({0, highY, 5});
        auto& a = root.addComponent<RoboticArmController>();
        a.MainArm = &mainArm;
        a.HighArm = &highArm;
        return a;
    }
    // The axes keep their values until they are set again, so one call holds the stick over the
    // frames that follow.
    void stick(float h, float v) {
        Input::service().setJoystickAxis("Horizontal", h);
        Input::service().setJoystickAxis("Vertical", v);
    }
    static float localX(const Ref<SceneObject>& o) { return o->transform().localPosition().x; }
    // Euler angles may be read back as 0 to 360 while the joint limits are signed, so the upper
    // half is moved down by a turn: 350 becomes -10, and 180 stays 180.
    static float localYaw(const Ref<SceneObject>& o) {
        float y = o->transform().localEulerAngles().y;
        return y > 180 ? y - 360 : y;
    }

    World world;
};

TEST_F(JointControl, CraneMagnetRunsItsStepEachSixtiethOfASecondUpToItsLimit) {
    auto& c = crane<CeilingCraneController>("Crane");
    // The controller starts with the stick at rest, so the travel checked next is a single step:
    // 0.02 of a default speed of 120 at full deflection, which is 2.4.
    world.frame();
    stick(0, 1);
    world.frame();
    EXPECT_NEAR(localX(c.Magent), 2.4f, 1e-5);
    // Together with the step above this makes 41 steps, or 98.4 units without a limit, so the
    // magnet must have stopped at 80.
    for (int i = 0; i < 40; ++i)
        world.frame();
    EXPECT_FLOAT_EQ(localX(c.Magent), 80);
    // Only x changes; y and z stay as recorded.
    EXPECT_FLOAT_EQ(c.Magent->transform().localPosition().y, -0.5f);
    EXPECT_FLOAT_EQ(c.Magent->transform().localPosition().z, 2);
    // YMotion holds the magnet's whole local position, not a y value; XMotion does the same for
    // the rail.
    EXPECT_EQ(c.YMotion, Vec3(80, -0.5f, 2));
}

// A second of stick moves every joint as far whatever the frame rate (a browser may draw 20
// frames a second); a stalled frame counts a third of a second at most.
TEST_F(JointControl, ASecondOfStickTravelsAsFarAtAnyFrameRate) {
    struct Case {
        const char* what;
        double frameSeconds;
        int frames;
        float seconds; // of travel expected
    };
    // The frame of 2 seconds counts as 0.333 of a second, so the plain crane's magnet goes 1.998
    // units and not 12. The other rows each add up to one second.
    const Case cases[] = {
        {"60 frames a second", 1.0 / 60, 60, 1},    {"20 frames a second", 1.0 / 20, 20, 1},
        {"30 frames a second", 1.0 / 30, 30, 1},    {"144 frames a second", 1.0 / 144, 144, 1},
        {"one frame of 2 seconds", 2.0, 1, 0.333f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        auto& plain = crane<CeilingCraneController>(w, "Crane");
        // The speeds set here keep the joints off their limits, where different frame rates would
        // give the same result. In one second the magnet goes 6 units, the RB crane's rail 0.6 and
        // the arm 12 degrees, against limits of 80, 2 and 80.
        plain.ySpeedMAgnet = 10;
        auto& rb = crane<CeilingCraneControllerRB>(w, "CraneRB");
        rb.ySpeed = 1;
        auto& a = arm(w, "Arm");
        a.ySpeed = 20;
        w.frame();
        stick(0.5f, 0.5f);
        for (int i = 0; i < c.frames; ++i)
            w.frame(c.frameSeconds);
        // Half deflection: speed × 0.02 × 60 × 0.5 a second.
        EXPECT_NEAR(localX(plain.Magent), 6 * c.seconds, 1e-3);
        // The plain crane's rail has a fixed step of 0.013, and 0.013 × 60 × 0.5 is 0.39 a second.
        EXPECT_NEAR(localX(plain.SlidingRail), 0.39f * c.seconds, 1e-4);
        EXPECT_NEAR(localX(rb.SlidingRail), 0.6f * c.seconds, 1e-4);
        EXPECT_NEAR(localYaw(a.MainArm), 12 * c.seconds, 1e-2);
        EXPECT_NEAR(localYaw(a.HighArm), 12 * c.seconds, 1e-2);
        // Input::service() is reached without a world, so the stick is centred by hand and the
        // next case's first frame starts at rest.
        stick(0, 0);
    }
}

TEST_F(JointControl, RailStepIsFixedOnTheCraneAndYSpeedOnTheRbCrane) {
    auto& plain = crane<CeilingCraneController>("Crane");
    auto& rb = crane<CeilingCraneControllerRB>("CraneRB");
    world.frame();
    stick(1, 0);
    world.frame();
    EXPECT_NEAR(localX(plain.SlidingRail), 0.013f, 1e-6);
    EXPECT_FLOAT_EQ(localX(rb.SlidingRail), 2) << "2.4 in one frame, held at the upper limit";
    // The limit applies to the recorded pose too. If the record kept 2.4, the stick would first
    // have to work off the surplus of 0.4 before the rail moved back.
    EXPECT_EQ(rb.XMotion, Vec3(2, 8, 1));
}

TEST_F(JointControl, JointsMoveAtTheSameStepWhateverTheTimeScale) {
    auto& c = crane<CeilingCraneController>("Crane");
    auto& a = arm("Arm");
    world.frame();
    // At scale 0 the scaled frame time is zero, so the two full steps expected below, 2 × 2.4 =
    // 4.8, can only come from unscaled time.
    Time::setTimeScale(0);
    stick(0, 1);
    world.frame();
    world.frame();
    EXPECT_NEAR(localX(c.Magent), 4.8f, 1e-4);
    EXPECT_NEAR(localYaw(a.MainArm), 4.8f, 1e-3);
    Time::setTimeScale(1);
}

TEST_F(JointControl, ACoordinateOutsideItsLimitsMovesToTheNearestOneOnTheFirstStep) {
    auto& c = crane<CeilingCraneController>("Crane", 5, -30);
    auto& a = arm("Arm", 100, 0);
    world.frame();
    // No stick has been moved: the clamp alone takes 5 to 2, -30 to -20 and 100 to 80, so the
    // limits hold without input.
    EXPECT_FLOAT_EQ(localX(c.SlidingRail), 2);
    EXPECT_FLOAT_EQ(localX(c.Magent), -20);
    EXPECT_NEAR(localYaw(a.MainArm), 80, 1e-3);
    // A joint inside its limits keeps its pose with the stick at rest.
    EXPECT_NEAR(localYaw(a.HighArm), 0, 1e-3);
}

TEST_F(JointControl, ArmTurnsTheMainArmOnVerticalAndTheHighArmOnHorizontal) {
    auto& a = arm("Arm", 0, 0);
    world.frame();
    stick(-1, 1);
    world.frame();
    EXPECT_NEAR(localYaw(a.MainArm), 2.4f, 1e-3);
    EXPECT_NEAR(localYaw(a.HighArm), -2.4f, 1e-3);
    // After 41 steps the angles would be 98.4 and -98.4. The limits are not symmetric, so one arm
    // stops at 80 and the other at -20.
    for (int i = 0; i < 40; ++i)
        world.frame();
    EXPECT_NEAR(localYaw(a.MainArm), 80, 1e-3);
    EXPECT_NEAR(localYaw(a.HighArm), -20, 1e-3);
    // x and z keep their authored values.
    EXPECT_NEAR(a.MainArm->transform().localEulerAngles().x, 10, 1e-3);
    EXPECT_NEAR(a.HighArm->transform().localEulerAngles().z, 5, 1e-3);
}

TEST_F(JointControl, ArmAuthoredAtASmallNegativeAngleStartsThere) {
    auto& a = arm("Arm", -10, 0);
    world.frame();
    // ClampAngle wraps only past a full turn, so a start angle taken as 350 would be clamped to
    // 80. Staying at -10 shows that the angle is recorded with its sign.
    EXPECT_NEAR(localYaw(a.MainArm), -10, 1e-3);
}

TEST_F(JointControl, OtherMotionOfAJointIsOverwrittenFromTheRecord) {
    auto& c = crane<CeilingCraneController>("Crane", 0, 1);
    world.frame();
    // The controller writes its whole recorded position back each frame, so a move from outside, y
    // and z included, lasts only until the next one. A change that is meant to last has to reach
    // the record.
    c.Magent->transform().setLocalPosition({7, 3, 3});
    world.frame();
    EXPECT_EQ(c.Magent->transform().localPosition(), Vec3(1, -0.5f, 2));
}

TEST_F(JointControl, CraneInstanceIsTheLastToStartAndArmInstanceTheFirst) {
    auto& firstCrane = crane<CeilingCraneController>("A");
    auto& firstArm = arm("A");
    world.frame();
    // The second set is created after a frame has started the first, which makes the order of
    // starting certain. Crane A then gives way to crane B, while arm A stays.
    auto& secondCrane = crane<CeilingCraneController>("B");
    auto& secondRb = crane<CeilingCraneControllerRB>("B");
    auto& secondArm = arm("B");
    world.frame();
    EXPECT_EQ(CeilingCraneController::instance.get(), &secondCrane);
    EXPECT_NE(CeilingCraneController::instance.get(), &firstCrane);
    EXPECT_EQ(CeilingCraneControllerRB::instance.get(), &secondRb);
    EXPECT_EQ(RoboticArmController::instance.get(), &firstArm);
    EXPECT_NE(RoboticArmController::instance.get(), &secondArm);
}

} // namespace
} // namespace bf::test

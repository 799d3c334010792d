/*
 * Rides a bike over a flat floor with injected keys and on-screen buttons, and checks speed,
 * heading, lean and the completion hook after set stretches of frames. The fixture builds the
 * floor, a bike with its capsule and a switched-off effect object, and seconds() moves the world
 * on. An input stays held from its down call to its up call, so the order of injections and
 * seconds() calls is what describes the ride.
 */
#include <gtest/gtest.h>

#include "ContactJournal.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleController.h"
#include "platform/physics/MotorbikeController.h"

namespace bf::test {
namespace {

// The game extends the bike through its virtual hooks; this one records them.
class RecordingBike : public MotorbikeController {
  public:
    int starts = 0;
    std::vector<std::string> completions;

  protected:
    void started() override { ++starts; }
    void completed(Collider& volume) override {
        // The effect may be unset, hence the null check. The suffix records whether it was already
        // active when the hook ran, which is how a test can tell the order of the two.
        SceneObject* fx = effect.get();
        completions.push_back(volume.object().name() + (fx && fx->activeSelf() ? "+fx" : ""));
    }
};

class MotorbikeTest : public testing::Test {
  protected:
    void SetUp() override {
        SceneObject& floor = world.createObject("Floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<BoxCollider>().size = {400, 1, 400};

        SceneObject& b = world.createObject("Bike");
        // The capsule's centre is half its height above the object's origin, so its lowest point
        // starts 0.01 above the floor's top at y 0.
        b.transform().setPosition({0, 0.01f, 0});
        auto& capsule = b.addComponent<CapsuleController>();
        capsule.center = {0, 0.75f, 0};
        capsule.radius = 0.4f;
        capsule.height = 1.5f;
        fx = &world.createObject("Sparks");
        // Starts inactive, so finding it active later shows that the ride switched it on.
        fx->setActive(false);
        bike = &b.addComponent<RecordingBike>();
        bike->effect = fx;
    }

    InputService& input() { return world.service<InputService>(); }
    void seconds(float s) {
        // Counts 60 frames to the second and drops any fraction: 0.5 gives 30 frames.
        for (int i = 0; i < static_cast<int>(s * 60.0f); ++i)
            world.frame();
    }
    Vec3 position() const { return bike->transform().position(); }

    World world;
    RecordingBike* bike = nullptr;
    SceneObject* fx = nullptr;
};

TEST_F(MotorbikeTest, ThrottleBrakeAndSteerFromKeys) {
    seconds(0.1f);
    EXPECT_EQ(bike->starts, 1);
    input().injectKeyDown(Key::Up);
    seconds(1.0f);
    EXPECT_NEAR(bike->speed(), bike->acceleration * 1.0f, 0.3f);
    EXPECT_GT(position().z, 2.0f); // straight ahead along +z
    EXPECT_NEAR(position().x, 0.0f, 1e-4f);
    seconds(3.0f);
    EXPECT_NEAR(bike->speed(), bike->maxSpeed, 1e-4f);

    input().injectKeyDown(Key::Right);
    seconds(0.5f);
    EXPECT_GT(bike->heading(), 30.0f); // turning right, towards +x
    EXPECT_GT(bike->lean(), 10.0f);
    Vec3 up = bike->transform().up();
    // At heading h the bike's right side has x component cos h, so a lean of l to the right gives
    // up.x = sin l * cos h. The second cos h makes the product positive for a right lean whichever
    // way the bike faces.
    EXPECT_GT(up.x * std::cos(glm::radians(bike->heading())), 0.0f); // leaning into the turn
    input().injectKeyUp(Key::Right);
    input().injectKeyUp(Key::Up);
    input().injectKeyDown(Key::Down);
    seconds(0.9f); // braking from 12 at 12 a second
    // 12 - 12 * 0.9 = 1.2, so the bike is still rolling forwards here.
    EXPECT_NEAR(bike->speed(), 1.2f, 0.3f);
    seconds(2.5f); // then backing up

    // Holding the same key carries the speed through zero to a negative limit.
    EXPECT_NEAR(bike->speed(), -bike->reverseSpeed, 1e-4f);
    EXPECT_EQ(bike->starts, 1);
    EXPECT_TRUE(bike->object().getComponent<CapsuleController>()->isGrounded());
}

TEST_F(MotorbikeTest, TheLetterKeysRideAsTheArrowsDo) {
    seconds(0.1f);
    input().injectKeyDown(Key::W);
    input().injectKeyDown(Key::A);
    seconds(2.0f);
    EXPECT_GT(bike->speed(), 10.0f);
    EXPECT_LT(bike->heading(), -30.0f);
    input().injectKeyUp(Key::W);
    input().injectKeyUp(Key::A);
    input().injectKeyDown(Key::S);
    seconds(0.5f);
    EXPECT_LT(bike->speed(), 10.0f);
    input().injectKeyUp(Key::S);
    input().injectKeyDown(Key::D);
    // The earlier left turn leaves a negative heading, so only the change from this value can show
    // a turn to the right.
    float heading = bike->heading();
    seconds(0.3f);
    EXPECT_GT(bike->heading(), heading);
}

TEST_F(MotorbikeTest, OnScreenHoldButtonsDriveItToo) {
    seconds(0.1f);
    VirtualInput::setButtonDown("Accelerate");
    VirtualInput::setButtonDown("Left");
    seconds(2.0f);
    EXPECT_GT(bike->speed(), 10.0f);
    EXPECT_LT(bike->heading(), -30.0f);
    EXPECT_LT(bike->lean(), -5.0f);
    VirtualInput::setButtonUp("Accelerate");
    VirtualInput::setButtonUp("Left");
    // Taken after the release but before another frame, so it is the speed at which coasting
    // begins.
    float before = bike->speed();
    seconds(1.0f);
    EXPECT_NEAR(bike->speed(), before - bike->coastDeceleration, 0.1f);
}

TEST_F(MotorbikeTest, ReachingTheCompleteVolumeShowsTheEffectThenCallsTheHook) {
    // Each volume is 1 deep around its z: the gate fills 5.5 to 6.5 and the finish 11.5 to 12.5.
    auto volume = [&](const char* name, const char* tag, float z) {
        SceneObject& v = world.createObject(name);
        v.setTag(tag);
        v.transform().setPosition({0, 1, z});
        auto& box = v.addComponent<BoxCollider>();
        box.size = {6, 3, 1};
        box.isTrigger = true;
    };
    volume("Gate", "Park", 6);
    volume("Finish", "Complete", 12);
    seconds(0.1f);
    input().injectKeyDown(Key::Up);
    seconds(1.5f);
    EXPECT_TRUE(bike->completions.empty()); // through the "Park" gate only
    seconds(1.5f);
    // A single entry means the hook ran once, and "+fx" that the effect was on before it ran.
    EXPECT_EQ(bike->completions, std::vector<std::string>{"Finish+fx"});
    EXPECT_TRUE(fx->activeSelf());
}

} // namespace
} // namespace bf::test

/*
 * Drives a trolley along a straight path with its race button and the arrow keys, and checks what
 * follows from its progress: position, tyre turn and the worker's animation flags. The fixture
 * assembles everything while the trolley is inactive and then activates it, so the components
 * start with their references set. Tests press a control, run frames of a sixtieth of a second and
 * read the result. Progress is counted in path seconds from 0 to 4, each worth 2.5 units.
 */
#include <gtest/gtest.h>

#include "equipment/PathInputDemo.h"
#include "platform/animation/AnimationAsset.h"
#include "platform/animation/AnimationController.h"
#include "platform/animation/PathFollower.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace bf::test {
namespace {

const char* kWalker = R"({ "format": 1, "parameters": { "IsWalk": false, "IsIdle": true },
  "states": [ { "name": "Idle" } ] })";

/// A trolley on a 4-second path of 10 units, with a pushing worker and one tyre.
class Trolley : public testing::Test {
  protected:
    void SetUp() override {
        PathInputDemo::instance = nullptr;
        trolley = &world.createObject("Trolley");
        trolley->setActive(false);
        follower = &trolley->addComponent<PathFollower>();
        follower->points = {Vec3(0, 0, 0), Vec3(10, 0, 0)};
        follower->duration = 4;
        SceneObject& pusher = world.createObject("Pusher", trolley);
        walker = &pusher.addComponent<AnimationController>();
        std::string error;
        auto asset = AnimationAsset::parse(kWalker, "walker.anim.json", "Walker", error);
        ASSERT_TRUE(asset) << error;
        walker->setAsset(asset);
        tyre = &world.createObject("Tyre", trolley);
        driver = &trolley->addComponent<PathInputDemo>();
        driver->Player = &pusher;
        driver->Tyres.emplace_back(tyre);
        trolley->setActive(true);
        world.frame();
    }
    void seconds(double s) {
        // Adding 0.5 rounds the frame count, so a product just under a whole number does not lose
        // a frame: 4.5 seconds are 270 frames.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i)
            world.frame();
    }
    // Both flags must have flipped, since the asset starts with IsWalk false and IsIdle true.
    bool walking() const { return walker->getBool("IsWalk") && !walker->getBool("IsIdle"); }
    float tyreTurn() const {
        return angleBetween(tyre->transform().localRotation(), Quat(1, 0, 0, 0));
    }

    World world;
    SceneObject* trolley = nullptr;
    SceneObject* tyre = nullptr;
    PathFollower* follower = nullptr;
    AnimationController* walker = nullptr;
    PathInputDemo* driver = nullptr;
};

TEST_F(Trolley, StandsAtThePathStartUntilDriven) {
    seconds(1);
    EXPECT_EQ(driver->progress, 0);
    EXPECT_EQ(trolley->transform().position(), Vec3(0, 0, 0));
    EXPECT_FALSE(walking());
    EXPECT_EQ(PathInputDemo::instance.get(), driver);
}

TEST_F(Trolley, TheRaceButtonMovesItOnePathSecondPerSecond) {
    driver->Race(true);
    seconds(1);
    EXPECT_NEAR(driver->progress, 1, 1e-4);
    EXPECT_NEAR(trolley->transform().position().x, 2.5f, 1e-3);
    EXPECT_TRUE(walking());
    EXPECT_NEAR(tyreTurn(), 100, 0.5f) << "100 degrees a second";
    Quat q = tyre->transform().localRotation();
    // In a unit quaternion x² + y² + z² = 1 - w², so when |x| equals the root nothing is left for
    // y and z. The absolute value accepts either sense of turning.
    EXPECT_NEAR(std::abs(q.x), std::sqrt(1 - q.w * q.w), 1e-4f) << "about its own x axis";
    driver->Race(false);
    seconds(1);
    EXPECT_NEAR(driver->progress, 1, 1e-4) << "it stays where it stopped";
    EXPECT_FALSE(walking());
}

TEST_F(Trolley, AtThePathEndTheWorkerIdlesThoughTheButtonIsHeld) {
    driver->Race(true);
    // The path takes 4 seconds, which leaves half a second with the button still held.
    seconds(4.5);
    EXPECT_EQ(driver->progress, 4);
    EXPECT_TRUE(follower->isAtEnd());
    EXPECT_FALSE(walking());
    float turned = tyreTurn();
    seconds(0.5);
    // Over the whole path the tyre turns 400 degrees, more than a full turn, so two readings are
    // compared instead of a total.
    EXPECT_EQ(tyreTurn(), turned);
}

TEST_F(Trolley, TheLeftKeyDrivesItBackAndTurnsItRoundInTheLateStep) {
    driver->Race(true);
    seconds(2);
    driver->Race(false);
    float yaw = trolley->transform().localEulerAngles().y;
    Input::service().injectKeyDown(Key::Left);
    world.frame();
    // The difference can be negative, so a turn is added before the remainder is taken: -180 and
    // 180 both give 180.
    EXPECT_NEAR(std::fmod(trolley->transform().localEulerAngles().y - yaw + 360, 360.0f), 180,
                1e-3);
    // About 2 path seconds remain to be driven back, so 2.5 seconds reach the start with the key
    // still held, and progress stops at 0 instead of going negative.
    seconds(2.5);
    EXPECT_EQ(driver->progress, 0);
    EXPECT_FALSE(walking()) << "idle at the start again";
}

TEST_F(Trolley, RightAndLeftTogetherCancel) {
    driver->Race(true);
    seconds(1);
    driver->Race(false);
    Input::service().injectKeyDown(Key::Right);
    Input::service().injectKeyDown(Key::Left);
    seconds(1);
    // Either key alone would have taken progress to about 2 or 0.
    EXPECT_NEAR(driver->progress, 1, 1e-4);
}

TEST_F(Trolley, APauseFreezesIt) {
    driver->Race(true);
    seconds(1);
    Time::setTimeScale(0);
    // The button stays pressed, so only the zero time scale can hold progress at 1.
    seconds(2);
    EXPECT_NEAR(driver->progress, 1, 1e-4);
    Time::setTimeScale(1);
}

} // namespace
} // namespace bf::test

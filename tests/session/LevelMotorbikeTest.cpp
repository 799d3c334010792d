/*
 * Plays one level with a motorbike from its start to the completion dialog. The scene is put
 * together before start(): a bike with a hidden effect and, away from it, a trigger tagged
 * "Complete". Moving the bike onto the trigger must show the effect first and the dialog later.
 */
#include "session/LevelMotorbike.h"
#include "SessionFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"

namespace bf::test {
namespace {

class LevelMotorbikeTest : public SessionFixture {};

TEST_F(LevelMotorbikeTest, StartShowsTheBikeControlsAndTheCompleteVolumeEndsTheLevel) {
    setLine(0, 1);
    build();
    SceneObject& level = *roots[0][0];
    SceneObject& bikeObj = world.createObject("Bike", &level);
    bikeObj.addComponent<BoxCollider>();
    bikeObj.addComponent<PhysicsBody>(); // kinematic: moved by its transform
    auto& bike = bikeObj.addComponent<LevelMotorbike>();
    SceneObject& effect = world.createObject("Confetti", &bikeObj);
    effect.setActive(false);
    bike.effect = &effect;
    SceneObject& park = world.createObject("Park", &level);
    park.setTag("Complete");
    // 20 units away from the bike, so the level can't complete before the test moves it.
    park.transform().setLocalPosition({0, 0, 20});
    park.addComponent<BoxCollider>().isTrigger = true;

    start();
    world.frame();
    EXPECT_TRUE(shown(gm->Msk_hud));
    EXPECT_FALSE(shown(gm->CielingCrane_hud));
    EXPECT_FALSE(effect.activeSelf());

    bikeObj.transform().setPosition({0, 0, 20});
    // Setting the position doesn't report the overlap by itself; the frames that follow let the
    // world notice it.
    for (int i = 0; i < 3; ++i)
        world.frame();
    EXPECT_TRUE(effect.activeSelf());
    runSeconds(5.5);
    EXPECT_TRUE(dialogShown(1) || dialogShown(2)); // level complete (or the final one)
}

} // namespace
} // namespace bf::test

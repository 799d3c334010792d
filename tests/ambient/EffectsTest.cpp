/*
 * Checks the ambient effects frame by frame: pulsing colours, scrolling textures, turning and
 * facing a target. Expected values come from the elapsed time, with 60 frames counted as one
 * second. The belt tests also settle whose material is changed, since one scroller works on a
 * shared material and the other on a copy for each renderer. Setting the time scale to 0 shows
 * which effects stand still with the game.
 */
#include <gtest/gtest.h>

#include "ambient/LookAtBehaviour.h"
#include "ambient/OffsetMaterial.h"
#include "ambient/OffsetMaterial1.h"
#include "ambient/RotateBehaviour.h"
#include "ambient/flasher.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Text.h"

namespace bf::test {
namespace {

class EffectsTest : public testing::Test {
  protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.frame();
    }
    // Gives the renderer the caller's material as a shared asset, so a test can tell a change to
    // that asset from a change to a renderer's own copy.
    MeshRenderer& belt(const char* name, const std::shared_ptr<Material>& shared) {
        auto& r = world.createObject(name).addComponent<MeshRenderer>();
        r.mesh.name = "box";
        r.setSharedMaterial(MaterialAsset::of(shared));
        return r;
    }
    World world;
};

void expectColor(const Color& a, const Color& b, const char* what) {
    EXPECT_NEAR(a.r, b.r, 1e-4f) << what;
    EXPECT_NEAR(a.g, b.g, 1e-4f) << what;
    EXPECT_NEAR(a.b, b.b, 1e-4f) << what;
    EXPECT_NEAR(a.a, b.a, 1e-4f) << what;
}

// One flasher drives six kinds of component together. The sprite blends between the configured
// col1 and col2, while the others use fixed ends, and the group's alpha runs from 0.4 to 1, giving
// 0.7 at the halfway point.
TEST_F(EffectsTest, FlasherPulsesEveryKindOfComponentOnItsObject) {
    SceneObject& beacon = world.createObject("Beacon");
    auto& sprite = beacon.addComponent<SpriteRenderer>();
    auto& mesh = beacon.addComponent<MeshRenderer>();
    auto& light = beacon.addComponent<Light>();
    auto& flare = beacon.addComponent<LensFlare>();
    auto& text = beacon.addComponent<Text>();
    auto& group = beacon.addComponent<FadeGroup>();
    auto& f = beacon.addComponent<flasher>();
    f.speed = 0.5f;
    f.col1 = {0, 0, 1, 0.5f};
    f.col2 = {0, 1, 0, 1};
    const Color red{1, 0, 0, 1}, yellow{1, 235.0f / 255, 4.0f / 255, 1}, black{0, 0, 0, 1};
    struct Case {
        double seconds;
        float p;
    };
    // A full pulse every 2 / 0.5 = 4 s: the far end at 2, 6, ...; the near end at 0, 4, 8, ...
    const Case cases[] = {{2, 1}, {3, 0.5f}, {4, 0}, {6, 1}, {8, 0}};
    double t = 0;
    for (const Case& c : cases) {
        // Runs only the time since the previous case: going from 2 s to 3 s takes 60 frames.
        frames(static_cast<int>((c.seconds - t) * 60 + 0.5));
        t = c.seconds;
        // The pulse follows game time, so the clock is confirmed before any colour is judged.
        ASSERT_NEAR(Time::gameTime(), c.seconds, 1e-6);
        auto mix = [&](const Color& a, const Color& b) {
            return Color{a.r + (b.r - a.r) * c.p, a.g + (b.g - a.g) * c.p, a.b + (b.b - a.b) * c.p,
                         a.a + (b.a - a.a) * c.p};
        };
        expectColor(sprite.material()->color, mix(f.col1, f.col2), "sprite");
        expectColor(mesh.material()->color, mix(red, yellow), "mesh");
        expectColor(light.color, mix(red, yellow), "light");
        expectColor(flare.color, mix(black, yellow), "flare");
        expectColor(text.color, mix(red, yellow), "text");
        EXPECT_NEAR(group.alpha, 0.4f + 0.6f * c.p, 1e-4f) << c.seconds;
    }
}

// Speed is left at its default. After 1.5 s the colour is still the near end, red, and the alpha
// is still 0.4.
TEST_F(EffectsTest, FlasherAtSpeedZeroHoldsTheNearEnd) {
    SceneObject& beacon = world.createObject("Beacon");
    auto& light = beacon.addComponent<Light>();
    auto& group = beacon.addComponent<FadeGroup>();
    beacon.addComponent<flasher>();
    frames(90);
    expectColor(light.color, {1, 0, 0, 1}, "red");
    EXPECT_NEAR(group.alpha, 0.4f, 1e-6f);
}

// Only belt A carries the scroller, yet B moves as well because both renderers draw with the same
// material. One second at the default speed gives an offset of 0.5.
TEST_F(EffectsTest, TwoBeltsSharingAMaterialScrollTogetherWithGameTime) {
    auto shared = std::make_shared<Material>("Belt");
    MeshRenderer& a = belt("BeltA", shared);
    MeshRenderer& b = belt("BeltB", shared);
    auto& scroll = a.object().addComponent<OffsetMaterial1>();
    scroll.ToBeOffset = MaterialAsset::of(shared);
    frames(60);
    EXPECT_EQ(OffsetMaterial1::instance.get(), &scroll);
    EXPECT_NEAR(a.sharedMaterial()->textureOffset("_MainTex").x, 0.5f, 1e-4f)
        << "half a width a second by default";
    EXPECT_EQ(a.sharedMaterial(), b.sharedMaterial());
    // Reading through sharedMaterial must not give the renderer a copy, or the two belts would
    // drift apart.
    EXPECT_FALSE(a.hasOwnMaterial());
    Time::setTimeScale(0);
    frames(60);
    EXPECT_NEAR(shared->textureOffset("_MainTex").x, 0.5f, 1e-4f) << "stands still at scale 0";
    Time::setTimeScale(1);
    a.object().setActive(false); // as the level controller stops the belt
    frames(60);
    EXPECT_NEAR(shared->textureOffset("_MainTex").x, 0.5f, 1e-4f);
}

TEST_F(EffectsTest, BeltsWithOffsetMaterialEachScrollTheirOwnCopy) {
    auto shared = std::make_shared<Material>("Belt");
    MeshRenderer& a = belt("BeltA", shared);
    MeshRenderer& b = belt("BeltB", shared);
    a.object().addComponent<OffsetMaterial>();
    frames(1); // first frame: the copy is taken
    // B starts a frame after A, so its copy has to lag behind; if both scrolled one material, the
    // two step counts would be equal.
    b.object().addComponent<OffsetMaterial>();
    frames(60);
    EXPECT_TRUE(a.hasOwnMaterial());
    EXPECT_TRUE(b.hasOwnMaterial());
    EXPECT_NE(a.material(), b.material());
    EXPECT_EQ(shared->mainTextureOffset(), Vec2(0, 0)) << "the shared asset is untouched";
    // Dividing by the step size turns the offset into a count of steps. A has run 61 frames, about
    // 50.8 steps at 50 a second, which is why the check allows just over one step around 50.
    const float stepsA = a.material()->mainTextureOffset().y / 0.01f;
    const float stepsB = b.material()->mainTextureOffset().y / 0.01f;
    EXPECT_NEAR(stepsA, static_cast<float>(std::lround(stepsA)), 1e-3f) << "0.01 per step";
    EXPECT_GT(stepsA, stepsB);
    EXPECT_NEAR(stepsA, 50, 1.01f) << "about 50 physics steps a second";
}

// Pitching the fan by 90 degrees separates its own up from the world's. A turn about the world's
// up would swing the fan's axis away and fail the first check.
TEST_F(EffectsTest, RotateBehaviourTurnsAQuarterASecondAboutItsOwnUp) {
    SceneObject& fan = world.createObject("Fan");
    fan.transform().setEulerAngles({90, 0, 0}); // pitched: its own up is not the world's
    const Vec3 axis = fan.transform().up();
    fan.addComponent<RotateBehaviour>().RotationAmount = {0, 90, 0};
    const Vec3 forward = fan.transform().forward();
    frames(60);
    EXPECT_NEAR(glm::dot(fan.transform().up(), axis), 1, 1e-4f) << "turns about its own up";
    // At 90 degrees a second, 60 frames leave the new forward perpendicular to the old one, hence
    // a dot product of 0.
    EXPECT_NEAR(glm::dot(fan.transform().forward(), forward), 0, 1e-3f) << "a quarter turn";
    Time::setTimeScale(0);
    const Quat held = fan.transform().rotation();
    frames(30);
    EXPECT_EQ(fan.transform().rotation(), held);
}

// Without a target the rotation stays at identity. The target then lies along positive x, so
// forward must match that axis after one frame.
TEST_F(EffectsTest, LookAtBehaviourFacesItsTargetAndIgnoresAnEmptyOne) {
    SceneObject& eye = world.createObject("Eye");
    auto& look = eye.addComponent<LookAtBehaviour>();
    frames(1);
    EXPECT_EQ(eye.transform().rotation(), Quat(1, 0, 0, 0));
    SceneObject& target = world.createObject("Target");
    target.transform().setPosition({5, 0, 0});
    look.Target = &target;
    frames(1);
    EXPECT_NEAR(glm::dot(eye.transform().forward(), Vec3(1, 0, 0)), 1, 1e-5f);
}

} // namespace
} // namespace bf::test

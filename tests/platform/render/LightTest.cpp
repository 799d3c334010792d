/*
 * Follows lights and lens flares from scene JSON through loaded components to the render back end.
 * The null back end keeps counts from its last frame, so each check on it needs a world.frame()
 * after the change under test.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderWorld.h"

namespace bf::test {
namespace {

using LightTest = RenderTest;

TEST_F(LightTest, LightsAndFlaresLoadFromASceneFileAndReachTheBackEnd) {
    std::string path = content.write("l.scene.json", R"({ "format": 1, "name": "L", "objects": [
        { "name": "Beacon", "components": [
            { "type": "Light", "fields": { "type": 2, "color": [1, 0, 0], "intensity": 2.5,
                                           "range": 12, "spotAngle": 45 } },
            { "type": "LensFlare", "fields": { "color": [0, 0, 0, 1], "intensity": 0.5 } } ] },
        { "name": "Sun", "components": [ { "type": "Light", "fields": { "type": 0 } },
            { "type": "LensFlare", "fields": { "brightness": 3 } } ] } ] })");
    ASSERT_TRUE(world.scenes().loadFileNow(path)) << world.scenes().lastError();
    auto* light = world.findObject("Beacon")->getComponent<Light>();
    EXPECT_EQ(light->type, LightType::Spot);
    // The file gives three colour numbers, so the expected alpha of 1 is filled in by the loader.
    EXPECT_EQ(light->color, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(light->intensity, 2.5f);
    EXPECT_FLOAT_EQ(light->range, 12);
    EXPECT_FLOAT_EQ(light->spotAngle, 45);
    // Beacon writes the flare's strength as "intensity" and Sun as "brightness"; both keys must
    // land in the brightness field.
    EXPECT_FLOAT_EQ(world.findObject("Beacon")->getComponent<LensFlare>()->brightness, 0.5f);
    EXPECT_FLOAT_EQ(world.findObject("Sun")->getComponent<LensFlare>()->brightness, 3);

    auto backend = std::make_unique<NullRenderBackend>();
    // Taken before the move below, which empties the unique_ptr and hands the back end to
    // RenderWorld.
    NullRenderBackend* nb = backend.get();
    world.service<RenderWorld>().setBackend(std::move(backend));
    world.frame();
    EXPECT_EQ(nb->lastLights, 2u);
    EXPECT_EQ(nb->lastLensFlares, 2u);
    // Switching the object off takes its light and its flare out of the next frame, so both counts
    // drop from 2 to 1.
    world.findObject("Sun")->setActive(false);
    world.frame();
    EXPECT_EQ(nb->lastLights, 1u);
    EXPECT_EQ(nb->lastLensFlares, 1u);
}

} // namespace
} // namespace bf::test

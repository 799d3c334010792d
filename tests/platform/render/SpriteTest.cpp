/*
 * Checks how sprite names turn into sizes, textures and bounds. Descriptions come from an index
 * file, from a file per sprite or from code, and the tests settle which source wins and which
 * survives a change of content folder. Renderers and scene files then use the same names. A last
 * test leaves the temporary folders and reads the descriptions in the source tree's content
 * folder.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/SpriteRenderer.h"

namespace bf::test {
namespace {

class SpriteTest : public RenderTest {
  protected:
    // Coin is described twice with different sizes to show which source wins. Broken has a
    // negative width, and Panel must still load from the same index.
    SpriteTest() {
        content.write("sprites/sprites.json", R"({ "format": 1, "sprites": {
            "Coin": { "width": 64, "height": 32 },
            "Panel": { "width": 512, "height": 256, "pixelsPerUnit": 256, "pivot": [0.5, 0] },
            "Broken": { "width": -3, "height": 10 } } })");
        content.write("sprites/Button Play.sprite.json",
                      R"({ "width": 300, "height": 120, "texture": "ui/play.png" })");
        content.write("sprites/Coin.sprite.json", R"({ "width": 128, "height": 128 })");
    }
};

TEST_F(SpriteTest, SizesComeFromTheIndexOrTheSpritesOwnFile) {
    const SpriteInfo* panel = findSprite("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->pixelSize(), Vec2(512, 256));
    // World size is pixels divided by pixelsPerUnit: 512 / 256 = 2 and 256 / 256 = 1.
    EXPECT_EQ(panel->worldSize(), Vec2(2, 1));
    EXPECT_EQ(panel->pivot, Vec2(0.5f, 0));
    const SpriteInfo* button = findSprite("Button Play");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->texture, "ui/play.png");
    // The button's file gives no pixelsPerUnit, so the default of 100 applies.
    EXPECT_EQ(button->pixelsPerUnit, 100);
    EXPECT_EQ(findSprite("Coin")->width, 128) << "a sprite's own file wins over the index";
}

TEST_F(SpriteTest, NativeSizeLookupForImages) {
    // Starts at values no sprite has, so the check proves that the lookup wrote both numbers.
    Vec2 size{-1, -1};
    EXPECT_TRUE(spriteNativeSize("Button Play", size));
    EXPECT_EQ(size, Vec2(300, 120));
    // On failure the output argument keeps what the caller had in it.
    Vec2 untouched{7, 7};
    EXPECT_FALSE(spriteNativeSize("Nope", untouched));
    EXPECT_EQ(untouched, Vec2(7, 7));
}

TEST_F(SpriteTest, BadOrUnsafeNamesAreRefusedWithAReason) {
    std::string error;
    SpriteLibrary& lib = world.service<SpriteLibrary>();
    EXPECT_EQ(lib.find("Broken", &error), nullptr);
    EXPECT_NE(error.find("sprites.Broken: \"width\" must be 1..16384"), std::string::npos) << error;
    // The path would lead back to the real Coin.sprite.json, so it is the form of the name that is
    // refused.
    EXPECT_EQ(lib.find("../sprites/Coin", &error), nullptr);
    EXPECT_NE(error.find("bad sprite name"), std::string::npos) << error;
    EXPECT_EQ(lib.find("Ghost", &error), nullptr);
    EXPECT_NE(error.find("no sprite \"Ghost\""), std::string::npos) << error;
}

TEST_F(SpriteTest, SceneFileValidatesSpriteNames) {
    std::string good = content.write("s.scene.json", R"({ "format": 1, "name": "S", "objects": [
        { "name": "Coin", "components": [ { "type": "SpriteRenderer",
            "fields": { "sprite": "Coin", "color": [1, 0.5, 0, 1], "flipX": true } } ] } ] })");
    ASSERT_TRUE(world.scenes().loadFileNow(good)) << world.scenes().lastError();
    auto* r = world.findObject("Coin")->getComponent<SpriteRenderer>();
    EXPECT_EQ(r->sprite.info()->width, 128);
    EXPECT_EQ(r->color, (Color{1, 0.5f, 0, 1}));
    EXPECT_TRUE(r->flipX);

    std::string bad = content.write("b.scene.json", R"({ "format": 1, "name": "B", "objects": [
        { "name": "X", "components": [ { "type": "SpriteRenderer",
            "fields": { "sprite": "Ghost" } } ] } ] })");
    // An unknown sprite fails the whole load, with the field named in the error, instead of
    // leaving a renderer that shows nothing.
    EXPECT_FALSE(world.scenes().loadFileNow(bad));
    EXPECT_NE(world.scenes().lastError().find("fields.sprite: no sprite \"Ghost\""),
              std::string::npos)
        << world.scenes().lastError();
}

TEST_F(SpriteTest, SpritesDefinedInCodeOutliveAContentFolderChange) {
    world.service<SpriteLibrary>().define(SpriteInfo{"Generated", 10, 20, 10, {0.5f, 0.5f}, ""});
    // The suffix matters: ContentDir empties its folder when built and names it after the running
    // test, so without one it would wipe the fixture's own folder.
    ContentDir other("_other");
    world.scenes().setContentDir(other.path());
    EXPECT_NE(findSprite("Generated"), nullptr);
    EXPECT_EQ(findSprite("Panel"), nullptr) << "file sprites belong to their folder";
}

TEST_F(SpriteTest, RendererShowsAnotherSpriteAtOnce) {
    auto& r = world.createObject("r").addComponent<SpriteRenderer>();
    r.setSprite("Panel");
    // Extents are half the world size: Panel is 2 by 1 units, which gives 1 and 0.5. A sprite is
    // flat, so z is 0.
    EXPECT_EQ(r.localBounds().extents, Vec3(1, 0.5f, 0));
    r.setSprite("Coin");
    // Coin's own file gives 128 pixels at the default 100 per unit: 1.28 units, half of which is
    // 0.64. The bounds follow setSprite() with no frame run in between.
    EXPECT_EQ(r.localBounds().extents, Vec3(0.64f, 0.64f, 0));
    r.setSprite("");
    EXPECT_FALSE(r.drawsSomething());
}

// The game's own content folder: every sprite and material description must read cleanly.
TEST(ShippedContent, EveryMaterialAndSpriteDescriptionReads) {
    // Uses a plain World, since the RenderTest fixture would point it at an empty temporary
    // folder.
    World world;
    world.scenes().setContentDir(BF_SOURCE_DIR "/content");
    namespace fs = std::filesystem;
    std::string dir = BF_SOURCE_DIR "/content";
    int materials = 0;
    for (const auto& e : fs::directory_iterator(dir + "/materials")) {
        std::string file = e.path().filename().string();
        const std::string suffix = ".material.json";
        // The length test comes first because the subtraction is unsigned and would wrap for a
        // shorter name. "Belt.material.json" has 18 characters and the suffix 14, which leaves
        // "Belt" for the lookup.
        if (file.size() <= suffix.size() || file.substr(file.size() - suffix.size()) != suffix)
            continue;
        std::string error;
        EXPECT_NE(world.service<MaterialLibrary>().find(file.substr(0, file.size() - suffix.size()),
                                                        &error),
                  nullptr)
            << error;
        ++materials;
    }
    // Without this, a folder holding no material files would pass with nothing checked.
    EXPECT_GT(materials, 0);
    for (const auto& e : fs::directory_iterator(dir + "/sprites")) {
        std::string file = e.path().filename().string();
        const std::string suffix = ".sprite.json";
        // The index is skipped here as well: "sprites.json" has 12 characters, just as many as the
        // suffix.
        if (file.size() <= suffix.size() || file.substr(file.size() - suffix.size()) != suffix)
            continue;
        std::string error;
        EXPECT_NE(world.service<SpriteLibrary>().find(file.substr(0, file.size() - suffix.size()),
                                                      &error),
                  nullptr)
            << error;
    }
    // The loop above reads single-sprite files, so the index needs a lookup of its own.
    EXPECT_NE(findSprite("White"), nullptr) << "the index is read";
}

} // namespace
} // namespace bf::test

/*
 * Checks how an Image takes its size from a sprite and limits its fill amount. The size tests need
 * a canvas and a rect around the image, and look sprites up by name in the world's SpriteLibrary.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace bf::test {
namespace {

TEST(Image, NativeSizeComesFromTheSpritesPixelSize) {
    World world;
    SpriteInfo sprite;
    sprite.name = "Objective3";
    sprite.width = 640;
    sprite.height = 360;
    world.service<SpriteLibrary>().define(sprite);
    SceneObject& obj = makeRect(world, makeCanvas(world), "Objective", {960, 540}, {10, 10});
    obj.getComponent<UiRect>()->anchorMax = {1, 1}; // stretching anchors are pinned again
    Image& image = obj.addComponent<Image>();
    image.setSprite(SpriteAsset{{"Objective3"}});
    // Taken after the anchor change, so the comparison below measures only what setNativeSize()
    // does.
    Vec2 centre = ui().screenRect(obj)->center();
    ASSERT_TRUE(image.setNativeSize());
    EXPECT_EQ(ui().screenRect(obj)->center(), centre);
    EXPECT_EQ(obj.getComponent<UiRect>()->size, Vec2(640, 360));
    // The screen rectangle equals the size in canvas units because one unit covers one pixel at
    // this screen size.
    EXPECT_EQ(ui().screenRect(obj)->size(), Vec2(640, 360));
}

TEST(Image, UnknownSpriteKeepsTheSize) {
    World world;
    CaptureSink sink;
    world.log().addSink(&sink);
    SceneObject& obj = makeRect(world, makeCanvas(world), "Objective", {960, 540}, {10, 20});
    Image& image = obj.addComponent<Image>();
    EXPECT_FALSE(image.setNativeSize()); // no sprite at all
    image.setSprite(SpriteAsset{{"NoSuchSprite"}});
    EXPECT_FALSE(image.setNativeSize());
    // Neither failed call may leave a partly changed size.
    EXPECT_EQ(obj.getComponent<UiRect>()->size, Vec2(10, 20));
    EXPECT_TRUE(sink.hasEngineProblems());
}

TEST(Image, FillAmountStaysWithinZeroAndOne) {
    World world;
    Image& image = world.createObject("Bar").addComponent<Image>();
    // Values outside the range go to the nearer end, 1.5 to 1 and -1 to 0, while 0.25 passes
    // unchanged.
    image.setFillAmount(1.5f);
    EXPECT_EQ(image.fillAmount, 1);
    image.setFillAmount(-1);
    EXPECT_EQ(image.fillAmount, 0);
    image.setFillAmount(0.25f);
    EXPECT_EQ(image.fillAmount, 0.25f);
}

} // namespace
} // namespace bf::test

// Frames of the fixture scene and of the game's scenes against their reference pictures,
// and pixel probes that tie what is drawn to what the model says.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "GlRenderTestSupport.h"
#include "ImageCompare.h"
#include "platform/animation/AnimationController.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiService.h"

namespace bf::test {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

class GlImageTest : public GlRenderTest {
  protected:
    void show(const std::string& scene, int frames, float sceneScale = 1) {
        startDrawing(kWidth, kHeight, sceneScale);
        ASSERT_TRUE(world.scenes().loadNow(scene)) << world.scenes().lastError();
        runFrames(frames);
    }

    // The pause button's colour fills its rect, clear of the label and the rounded corners,
    // and stops at each side.
    void expectPauseButtonAtItsRect() {
        SceneObject* pause = world.findByPath("/Canvas/hud/Pause");
        ASSERT_NE(pause, nullptr);
        auto rect = ui().screenRect(*pause);
        ASSERT_TRUE(rect.has_value());
        const Color want = pause->getComponent<Image>()->color;
        auto near = [&](Rgb p) {
            return std::abs(p.r - int(want.r * 255)) < 12 &&
                   std::abs(p.g - int(want.g * 255)) < 12 && std::abs(p.b - int(want.b * 255)) < 12;
        };
        Vec2 inside = rect->pointAt({0.12f, 0.5f});
        EXPECT_TRUE(near(at(int(inside.x), int(inside.y)))) << save("pause");
        Vec2 c = rect->center();
        EXPECT_FALSE(near(at(int(rect->min.x) - 3, int(c.y))));
        EXPECT_FALSE(near(at(int(c.x), int(rect->min.y) - 3)));
    }
};

struct SceneCase {
    const char* scene;
    const char* contentDir;
    int frames;
};

void PrintTo(const SceneCase& c, std::ostream* out) {
    *out << c.scene;
}

class GlReferenceTest : public GlImageTest, public testing::WithParamInterface<SceneCase> {};

TEST_P(GlReferenceTest, MatchesReferencePicture) {
    const SceneCase& c = GetParam();
    world.scenes().setContentDir(c.contentDir);
    show(c.scene, c.frames);
    EXPECT_EQ(checkAgainstReference(c.scene, image), "");
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, GlReferenceTest,
    testing::Values(SceneCase{"Factory", BF_SOURCE_DIR "/tests/platform/render/gl/fixtures/content",
                              2},
                    SceneCase{"Splash", BF_SOURCE_DIR "/content", 10},
                    SceneCase{"MainMenu", BF_SOURCE_DIR "/content", 10},
                    SceneCase{"GamePlay", BF_SOURCE_DIR "/content", 30}),
    [](const testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.scene); });

TEST_F(GlImageTest, PauseButtonIsDrawnWhereItsRectIs) {
    show("GamePlay", 30);
    EXPECT_EQ(gl->shadowMapSize(), GlRenderOptions{}.shadowMapSize);
    expectPauseButtonAtItsRect();
}

// Half the scene's pixels, and the UI still drawn pixel for pixel over the full frame.
TEST_F(GlImageTest, ScaledSceneKeepsTheUiAtFullSize) {
    show("GamePlay", 30, 0.5f);
    EXPECT_FLOAT_EQ(gl->sceneScale(), 0.5f);
    EXPECT_EQ(gl->lastStats().sceneScale, 0.5f);
    EXPECT_EQ(gl->shadowMapSize(), GlRenderOptions{}.shadowMapSize / 2);
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    expectPauseButtonAtItsRect();
    // The scene itself is there, close to the full-scale picture on the whole.
    gl::RgbaImage reference;
    std::string error;
    ASSERT_TRUE(gl::readPng(BF_SOURCE_DIR "/tests/platform/render/gl/reference/GamePlay.png",
                            reference, error))
        << error;
    ImageDifference d = compareImages(image, reference, 40);
    EXPECT_LT(d.fraction, 0.05) << save("scaled");
}

TEST_F(GlImageTest, FadeAtFullAlphaCoversTheScreen) {
    show("GamePlay", 5);
    SceneObject* fading = world.findByPath("/Canvas/Fading");
    ASSERT_NE(fading, nullptr);
    fading->getComponent<AnimationController>()->setBool("IsFade", true);
    // The fade's clip holds full alpha from 0.4 s to 0.6 s.
    runFrames(30);
    int uncovered = 0;
    for (int y = 0; y < kHeight; y += 4) {
        for (int x = 0; x < kWidth; x += 4) {
            if (at(x, y).brightness() > 6) ++uncovered;
        }
    }
    EXPECT_EQ(uncovered, 0) << save("fade");
}

// An update run on unchanged code leaves the stored picture alone: a frame that differs
// only by the renderer's rounding keeps the file byte for byte; a real change rewrites it.
TEST(ReferenceUpdate, RewritesThePictureOnlyWhenItChanged) {
    auto picture = [](int width, int height, std::uint8_t shade) {
        gl::RgbaImage image;
        image.width = width;
        image.height = height;
        image.pixels.assign(std::size_t(width) * std::size_t(height) * 4, shade);
        return image;
    };
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    struct Case {
        const char* what;
        gl::RgbaImage frame;
        bool written;
    };
    gl::RgbaImage oneNoisyPixel = picture(8, 4, 100);
    oneNoisyPixel.pixels[5] = 100 + kRoundingNoise;
    gl::RgbaImage oneChangedPixel = picture(8, 4, 100);
    oneChangedPixel.pixels[5] = 100 + kRoundingNoise + 1;
    gl::RgbaImage otherAlpha = picture(8, 4, 100);
    otherAlpha.pixels[3] = 7;
    const Case cases[] = {
        {"the same frame", picture(8, 4, 100), false},
        {"rounding noise on one pixel", oneNoisyPixel, false},
        {"another alpha, which the tests do not compare", otherAlpha, false},
        {"one pixel changed", oneChangedPixel, true},
        {"all pixels a little darker", picture(8, 4, 96), true},
        {"another size", picture(4, 8, 100), true},
    };
    const std::string path = testing::TempDir() + "bf-reference-update/Picture.png";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
        std::string error;
        ASSERT_TRUE(updateReference(path, picture(8, 4, 100), error)) << "no picture yet";
        const std::string before = bytes(path);
        EXPECT_EQ(updateReference(path, c.frame, error), c.written);
        EXPECT_EQ(error, "");
        gl::RgbaImage stored;
        ASSERT_TRUE(gl::readPng(path, stored, error)) << error;
        if (c.written) {
            EXPECT_EQ(stored.pixels, c.frame.pixels);
        } else {
            EXPECT_EQ(bytes(path), before);
        }
    }
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

} // namespace
} // namespace bf::test

#pragma once
// A world drawn by the GL back end into an off-screen target, for image tests.
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/render/gl/GlTestContext.h"
#include "platform/render/gl/PngFile.h"
#include "platform/scene/SceneManager.h"

namespace bf::test {

/// One pixel, 0..255 per channel.
struct Rgb {
    int r = 0, g = 0, b = 0;
    int brightness() const { return r + g + b; }
};

class GlRenderTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(context.ok()) << context.why();
        world.scenes().setContentDir(BF_SOURCE_DIR "/content");
        world.log().addSink(&log);
    }

    // Drawing must not complain: a GL error, a missing picture or mesh is a fault.
    void TearDown() override {
        for (const LogLine& line : log.lines) {
            EXPECT_FALSE(line.channel == LogChannel::Engine && line.level != LogLevel::Info)
                << line.text;
        }
    }

    /// Installs the back end at this size (and sets the world's screen to it), drawing the
    /// scene at that scale.
    gl::RgbaImage* startDrawing(int width, int height, float sceneScale = 1) {
        Screen::setSize(width, height);
        GlRenderOptions options;
        options.presentToWindow = false;
        options.contentDir = world.scenes().contentDir();
        options.fontFile = BF_SOURCE_DIR "/content/fonts/DejaVuSans.ttf";
        options.sceneScale = sceneScale;
        auto backend = std::make_unique<GlRenderBackend>(width, height, options);
        EXPECT_TRUE(backend->ok()) << backend->error();
        gl = backend.get();
        world.service<RenderWorld>().setBackend(std::move(backend));
        return &image;
    }

    /// Runs frames and keeps the last one's pixels.
    void runFrames(int n) {
        for (int i = 0; i < n; ++i)
            world.frame();
        image.width = gl->width();
        image.height = gl->height();
        image.pixels = gl->readPixels();
    }

    /// The pixel at x, y counted from the bottom-left (as screen points are).
    Rgb at(int x, int y) const {
        int row = image.height - 1 - y;
        const std::uint8_t* p = image.pixels.data() +
                                (std::size_t(row) * std::size_t(image.width) + std::size_t(x)) * 4;
        return {p[0], p[1], p[2]};
    }

    /// Writes the last frame under the test's scratch folder, or BF_PICTURE_DIR when set
    /// (for looking at a failure).
    std::string save(const std::string& name) const {
        const char* keep = std::getenv("BF_PICTURE_DIR");
        std::string path = (keep ? std::string(keep) + "/" : testing::TempDir()) + name + ".png";
        std::string error;
        gl::writePng(path, image, error);
        return path;
    }

    GlTestContext context; // before the world: the back end dies with the world
    CaptureSink log;       // before the world, which writes to it until it ends
    World world;
    GlRenderBackend* gl = nullptr;
    gl::RgbaImage image;
};

} // namespace bf::test

// The screen and the window of scenario scripts. A script drives every input itself, so
// the window's own events are taken and dropped (the window still answers its system); a
// screenshot is the frame the line follows, as the window's drawing back end kept it.
#include "platform/app/AppBackend.h"
#include "platform/app/scenario/ScenarioPlayer.h"
#include "platform/app/scenario/ScenarioWords.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/PngFile.h"

namespace bf::scenario {

namespace {
class DroppedEvents final : public AppEvents {
  public:
    void key(Key, bool) override {}
    void pointer(PointerPhase, Vec2) override {}
    void touch(int, PointerPhase, Vec2) override {}
    void focusLost() override {}
    void resized(PixelSize) override {}
    void closeRequested() override {}
};
} // namespace

void ScenarioPlayer::showFrame() {
    window_->present();
    DroppedEvents dropped;
    window_->pollEvents(dropped);
}

bool ScenarioPlayer::screen(const ScriptLine& line) {
    const long long w = parseWhole(line.words[0]).value_or(0);
    const long long h = parseWhole(line.words[1]).value_or(0);
    constexpr long long kLargest = 16384;
    if (w < 1 || h < 1 || w > kLargest || h > kLargest) {
        return stop(line, "screen: " + line.words[0] + " x " + line.words[1] +
                              " is not a screen size (1 to 16384 pixels each way)");
    }
    Screen::setSize(static_cast<int>(w), static_cast<int>(h));
    return true;
}

bool ScenarioPlayer::screenshot(const ScriptLine& line) {
    const std::string& file = line.words[0];
    if (!window_ || !window_->hasWindow()) {
        engineInfo("screenshot " + file + " skipped: there is no window (running headless)");
        return true;
    }
    FrameImage image;
    std::string error;
    if (!window_->readFrame(image, error) ||
        !gl::writePng(file, {image.width, image.height, image.rgba}, error))
        return stop(line, "screenshot: " + error);
    engineInfo("screenshot written to " + file);
    return true;
}

} // namespace bf::scenario

#include "platform/app/RunLoop.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/app/Application.h"
#include "platform/app/scenario/ScenarioWriter.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/PngFile.h"
#include "platform/scene/SceneManager.h"

namespace bf {

namespace {
constexpr double kFixedFrame = 1.0 / 60.0;
// A frame longer than this (a stall, a debugger) is cut, so the game does not leap.
constexpr double kLongestFrame = 0.1;
} // namespace

// Hands the back end's events to the world's input, and to the recorder when there is one.
// Moves between two other events are merged into the last one (for the pointer and for each
// finger): the input keeps only the last position of a run of moves anyway, and the
// recording stays short. Whatever a
// recording cannot say is kept from the game too, so the recording replays what was played.
class RunLoop::Router final : public AppEvents {
  public:
    Router(InputService& input, scenario::ScenarioWriter* recorder)
        : input_(input), recorder_(recorder) {}

    void key(Key key, bool down) override {
        flushMove();
        if (recorder_ && !recorder_->key(key, down)) return;
        if (down)
            held_.insert(key);
        else
            held_.erase(key);
        input_.injectKey(key, down);
    }

    void pointer(PointerPhase phase, Vec2 point) override {
        lastPoint_ = point;
        if (phase == PointerPhase::Move) {
            pendingMove_ = true;
            return;
        }
        pendingMove_ = false;
        pointerHeld_ = phase == PointerPhase::Down;
        send(phase, point);
    }

    // The input decides which finger is the primary pointer, so a replay of the recorded
    // touches decides the same.
    void touch(int finger, PointerPhase phase, Vec2 point) override {
        if (finger < 0) return;
        if (phase == PointerPhase::Move) {
            if (fingers_.contains(finger)) pendingTouchMoves_[finger] = point;
            return;
        }
        flushMove();
        if (phase == PointerPhase::Down) {
            fingers_[finger] = point;
        } else if (fingers_.erase(finger) == 0) {
            return;
        }
        sendTouch(finger, phase, point);
    }

    // Every key and the pointer are let go one by one, as a player's hands would.
    void focusLost() override {
        flushMove();
        const std::set<Key> held = held_;
        for (Key k : held)
            key(k, false);
        if (pointerHeld_) pointer(PointerPhase::Up, lastPoint_);
        const std::map<int, Vec2> fingers = fingers_;
        for (const auto& [finger, point] : fingers)
            touch(finger, PointerPhase::Up, point);
    }

    void resized(PixelSize size) override {
        flushMove();
        Screen::setSize(size.width, size.height);
        if (recorder_) recorder_->screen(size.width, size.height);
    }

    void closeRequested() override { closed = true; }

    /// Sends a move held back; called before the frame runs.
    void flushMove() {
        if (pendingMove_) {
            pendingMove_ = false;
            send(PointerPhase::Move, lastPoint_);
        }
        const std::map<int, Vec2> moves = std::move(pendingTouchMoves_);
        pendingTouchMoves_.clear();
        for (const auto& [finger, point] : moves) {
            fingers_[finger] = point;
            sendTouch(finger, PointerPhase::Move, point);
        }
    }

    bool closed = false;

  private:
    void send(PointerPhase phase, Vec2 point) {
        if (recorder_) recorder_->pointer(phase, point);
        input_.injectPointer(phase, point.x, point.y);
    }
    void sendTouch(int finger, PointerPhase phase, Vec2 point) {
        if (recorder_) recorder_->touch(finger, phase, point);
        input_.injectTouch(finger, phase, point.x, point.y);
    }

    InputService& input_;
    scenario::ScenarioWriter* recorder_;
    std::set<Key> held_;
    bool pointerHeld_ = false;
    std::map<int, Vec2> fingers_; // fingers down, where they were last
    std::map<int, Vec2> pendingTouchMoves_;
    bool pendingMove_ = false;
    Vec2 lastPoint_{0, 0};
};

RunLoop::RunLoop(World& world, AppBackend& backend) : world_(world), backend_(backend) {
    world_.makeCurrent();
    Application::setPlatform(backend_.kind());
    Application::setOpener(
        [this](const std::string& address) { return backend_.openUrl(address); });
    Application::setVibrator([this] { backend_.vibrate(); });
    const PixelSize size = backend_.windowSize();
    Screen::setSize(size.width, size.height);
    if (auto renderer = backend_.makeRenderer())
        world_.service<RenderWorld>().setBackend(std::move(renderer));
    if (auto sound = backend_.makeAudio())
        world_.service<AudioSystem>().setBackend(std::move(sound));
}

RunLoop::~RunLoop() {
    router_.reset();
    world_.makeCurrent();
    Application::setOpener({});
    Application::setVibrator({});
    // The back ends hold the window's resources; they go before the window does.
    world_.service<AudioSystem>().setBackend(nullptr);
    world_.service<RenderWorld>().setBackend(nullptr);
}

double RunLoop::framePeriod() {
    const int rate = Application::targetFrameRate();
    return 1.0 / (rate > 0 ? rate : 60);
}

void RunLoop::runFrame(double realDt, const RunOptions& options) {
    world_.frame(realDt);
    if (options.recorder) options.recorder->frame();
}

bool RunLoop::startScene(const RunOptions& options, RunResult& result) {
    // These two frames are the recording's "scene" line, so they are not counted in it.
    world_.scenes().load(options.scene);
    if (options.recorder) options.recorder->scene(options.scene);
    world_.frame(kFixedFrame);
    ++result.frames;
    if (world_.scenes().activeScene() != options.scene) {
        result.status = 1;
        result.error = world_.scenes().lastError();
        return false;
    }
    backend_.present();
    world_.frame(kFixedFrame); // the scene's first frame
    ++result.frames;
    return true;
}

bool RunLoop::saveScreenshot(const std::string& path, RunResult& result) {
    FrameImage image;
    std::string error;
    if (!backend_.readFrame(image, error) ||
        !gl::writePng(path, {image.width, image.height, image.rgba}, error)) {
        result.status = 1;
        result.error = "screenshot: " + error;
        return false;
    }
    engineInfo("screenshot of frame " + std::to_string(result.frames) + " written to " + path);
    return true;
}

bool RunLoop::begin(const RunOptions& options) {
    world_.makeCurrent();
    options_ = options;
    result_ = {};
    running_ = startScene(options_, result_);
    if (!running_) return false;
    router_ = std::make_unique<Router>(world_.service<InputService>(), options_.recorder);
    lastClock_ = backend_.now();
    due_ = lastClock_;
    return true;
}

bool RunLoop::step() {
    if (!running_) return false;
    world_.makeCurrent();
    const long long limit = options_.frames.value_or(-1);
    if (!options_.screenshot.empty() && result_.frames >= limit) {
        saveScreenshot(options_.screenshot, result_);
        return running_ = false;
    }
    backend_.present();
    if ((limit >= 0 && result_.frames >= limit) || Application::quitRequested())
        return running_ = false;
    if (options_.paced) {
        due_ = std::max(due_ + framePeriod(), backend_.now() - framePeriod());
        backend_.waitUntil(due_);
    }
    backend_.pollEvents(*router_);
    if (router_->closed) return running_ = false;
    router_->flushMove();
    const double clock = backend_.now();
    const double realDt =
        options_.fixedStep ? kFixedFrame : std::clamp(clock - lastClock_, 0.0, kLongestFrame);
    lastClock_ = clock;
    runFrame(realDt, options_);
    ++result_.frames;
    return true;
}

RunResult RunLoop::end() {
    world_.makeCurrent();
    running_ = false;
    result_.quit = Application::quitRequested();
    result_.closed = router_ && router_->closed;
    if (options_.recorder) options_.recorder->finish();
    router_.reset();
    return result_;
}

RunResult RunLoop::run(const RunOptions& options) {
    if (begin(options)) {
        while (step()) {
        }
    }
    return end();
}

} // namespace bf

#pragma once
// The browser: the page's canvas with a WebGL2 context drawn by the OpenGL back end, the
// page's keyboard, mouse and every finger on the canvas (the input makes the first finger
// down the primary pointer; the canvas takes touches so the page neither scrolls nor zooms), the
// browser's clock, OpenAL over the page's audio, window.open for addresses and the vibration motor
// where there is one. The canvas is kept at the size it is shown at, in device pixels (at most two
// a CSS pixel). The browser runs frames itself, so the loop is driven by runInBrowser().
#include <memory>
#include <string>
#include <vector>

#include "platform/app/RunLoop.h"
#include "platform/app/WindowBackend.h"

namespace bf {

class GlRenderBackend;
class World;

class WebBackend final : public AppBackend {
  public:
    /// Makes the WebGL2 context on the page's canvas; null with the reason in `whyNot`.
    static std::unique_ptr<WebBackend> open(const WindowOptions& options, std::string& whyNot);
    ~WebBackend() override;

    PlatformKind kind() const override { return PlatformKind::Web; }
    bool hasWindow() const override { return true; }
    PixelSize windowSize() const override { return size_; }
    void pollEvents(AppEvents& events) override;
    void present() override {}
    bool readFrame(FrameImage& out, std::string& error) override;
    double now() const override;
    void waitUntil(double) override {}
    std::unique_ptr<RenderBackend> makeRenderer() override;
    std::unique_ptr<AudioBackend> makeAudio() override;
    bool openUrl(const std::string& address) override;
    void vibrate() override;

    /// The engine's key for a KeyboardEvent.code; Key::None for keys the game has no name for.
    static Key keyFromCode(const std::string& code);

    /// A queued input event, kept until the next frame takes it.
    struct Event {
        enum class Kind { Key, Pointer, Touch, FocusLost } kind = Kind::Key;
        Key key = Key::None;
        bool down = false;
        PointerPhase phase = PointerPhase::Move;
        Vec2 point{0, 0};
        int finger = 0; // a touch's finger id
    };
    void queue(const Event& event) { pending_.push_back(event); }
    /// A position in CSS pixels from the canvas's top-left as a screen point.
    Vec2 toScreen(double cssX, double cssY) const;

  private:
    WebBackend(int context, const WindowOptions& options);
    PixelSize fitCanvas();

    int context_;
    WindowOptions options_;
    PixelSize size_;
    std::vector<Event> pending_;
    std::unique_ptr<GlRenderBackend> renderer_;
};

/// Runs `loop` (begun already) once a browser frame until it is over, keeping the world and
/// the back end alive until then; when the game asked to quit, the page goes to the
/// "thanks for playing" page. Returns at once.
void runInBrowser(std::unique_ptr<World> world, std::unique_ptr<AppBackend> backend,
                  const RunOptions& options);

} // namespace bf

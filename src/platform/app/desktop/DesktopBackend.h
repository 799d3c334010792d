#pragma once
// The desktop: a GLFW window with a GL 3.3 core context drawn by the OpenGL back end (which
// multisamples 4x where the context allows), its keyboard and mouse, the system's clock and
// address opener, and OpenAL for sound. The mouse's left button is the primary pointer, so every
// touch control works by mouse. Sizes and pointer positions are in drawable pixels, which differ
// from the window's own units on high-density screens.
#include <memory>
#include <string>

#include "platform/app/WindowBackend.h"

struct GLFWwindow;

namespace bf {

class GlRenderBackend;

class DesktopBackend final : public AppBackend {
  public:
    /// Opens the window; null with the reason in `whyNot` when that cannot be done.
    static std::unique_ptr<DesktopBackend> open(const WindowOptions& options, std::string& whyNot);
    ~DesktopBackend() override;

    PlatformKind kind() const override { return PlatformKind::Desktop; }
    bool hasWindow() const override { return true; }
    PixelSize windowSize() const override;
    void pollEvents(AppEvents& events) override;
    void present() override;
    bool readFrame(FrameImage& out, std::string& error) override;
    double now() const override;
    void waitUntil(double seconds) override;
    std::unique_ptr<RenderBackend> makeRenderer() override;
    std::unique_ptr<AudioBackend> makeAudio() override;
    bool openUrl(const std::string& address) override;
    void vibrate() override {}

    /// The engine's key for a GLFW key code; Key::None for keys the game has no name for.
    static Key keyFromGlfw(int glfwKey);
    /// A cursor position in window units (from the top-left) as a screen point in drawable
    /// pixels from the bottom-left, in whole pixels.
    static Vec2 cursorToScreen(double x, double y, PixelSize window, PixelSize drawable);

  private:
    explicit DesktopBackend(GLFWwindow* window, const WindowOptions& options);
    static DesktopBackend& of(GLFWwindow* window);
    Vec2 toScreen(double x, double y) const;
    void onKey(int key, int action);
    void onMouseButton(int button, int action);
    void onCursor(double x, double y);
    void onFramebufferSize(int width, int height);
    void onFocus(bool focused);
    void onClose();

    GLFWwindow* window_;
    WindowOptions options_;
    AppEvents* events_ = nullptr; // set while pollEvents runs
    PixelSize size_;
    double cursorX_ = 0, cursorY_ = 0; // window units, as the last cursor event had it
    // Lives with the window, whose context its GL objects belong to; the world draws through
    // a handle from makeRenderer(), which must go before the window does.
    std::unique_ptr<GlRenderBackend> renderer_;
};

} // namespace bf

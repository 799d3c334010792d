/*
 * Implements the application back end on a GLFW window with an OpenGL 3.3 core context. Opening
 * checks for a display, starts GLFW and creates the window; the constructor makes its context
 * current and registers callbacks that find the object again through the window's user pointer.
 * Events reach the game only during pollEvents, which lends its receiver to the callbacks through
 * events_; at other times they just keep the cursor and size up to date. The GL renderer is owned
 * here, and the world gets a thin forwarder to it, so frames can be read and the renderer resized
 * from this side.
 */
#include "platform/app/desktop/DesktopBackend.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/audio/openal/OpenAlAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/render/gl/GlRenderBackend.h"

// GLFW reports errors through one process-wide callback; the last text is kept so that a
// failed start can say why in one line.

namespace bf {

namespace {

std::string& lastGlfwError() {
    static std::string text;
    return text;
}

// The text is copied because GLFW keeps it valid only until the callback returns.
void keepGlfwError(int, const char* description) {
    lastGlfwError() = description ? description : "unknown error";
}

} // namespace

Key DesktopBackend::keyFromGlfw(int glfwKey) {
    // GLFW numbers its letters in a row, so an offset is enough: GLFW_KEY_C is 2 past GLFW_KEY_A
    // and gives Key::A + 2. The letters in Key must stay consecutive for this to hold.
    if (glfwKey >= GLFW_KEY_A && glfwKey <= GLFW_KEY_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (glfwKey - GLFW_KEY_A));
    if (glfwKey >= GLFW_KEY_0 && glfwKey <= GLFW_KEY_9) return digitKey(glfwKey - GLFW_KEY_0);
    switch (glfwKey) {
    case GLFW_KEY_ESCAPE:
        return Key::Escape;
    case GLFW_KEY_SPACE:
        return Key::Space;
    // Both Enter keys become one Key, so the game cannot tell them apart.
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER:
        return Key::Return;
    case GLFW_KEY_TAB:
        return Key::Tab;
    case GLFW_KEY_BACKSPACE:
        return Key::Backspace;
    case GLFW_KEY_DELETE:
        return Key::Delete;
    case GLFW_KEY_LEFT:
        return Key::Left;
    case GLFW_KEY_RIGHT:
        return Key::Right;
    case GLFW_KEY_UP:
        return Key::Up;
    case GLFW_KEY_DOWN:
        return Key::Down;
    case GLFW_KEY_LEFT_SHIFT:
        return Key::LeftShift;
    case GLFW_KEY_RIGHT_SHIFT:
        return Key::RightShift;
    case GLFW_KEY_LEFT_CONTROL:
        return Key::LeftControl;
    case GLFW_KEY_RIGHT_CONTROL:
        return Key::RightControl;
    case GLFW_KEY_LEFT_ALT:
        return Key::LeftAlt;
    case GLFW_KEY_RIGHT_ALT:
        return Key::RightAlt;
    // onKey drops Key::None, so a key without a mapping never reaches the game.
    default:
        return Key::None;
    }
}

namespace {

/// The world's handle on the window's drawing back end.
class WindowRenderer final : public RenderBackend {
  public:
    explicit WindowRenderer(GlRenderBackend& gl) : gl_(gl) {}
    void draw(const RenderFrame& frame) override { gl_.draw(frame); }

  private:
    // Borrowed from DesktopBackend::renderer_, so the world must let go of this object before the
    // window is destroyed.
    GlRenderBackend& gl_;
};

// A variable that is set but empty counts as unset, hence the look at its first character.
bool haveDisplay(std::string& whyNot) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 && *x11) || (wayland && *wayland)) return true;
    whyNot = "no display (DISPLAY is not set)";
    return false;
}

GLFWwindow* createWindow(const WindowOptions& options) {
    // GLFW keeps hints from one window to the next, so they are reset before new ones are given.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    // macOS grants a core context of this version only when it is forward compatible.
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    GLFWmonitor* monitor = nullptr;
    int width = options.size.width;
    int height = options.size.height;
    if (options.fullscreen) {
        monitor = glfwGetPrimaryMonitor();
        // Full screen takes the monitor's current mode in place of options.size, so the display
        // need not switch resolution. If no monitor is found, the pointer stays null and an
        // ordinary window of options.size opens.
        if (const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr) {
            width = mode->width;
            height = mode->height;
        }
    }
    return glfwCreateWindow(width, height, options.title.c_str(), monitor, nullptr);
}

} // namespace

std::unique_ptr<AppBackend> openWindowBackend(const WindowOptions& options, std::string& whyNot) {
    return DesktopBackend::open(options, whyNot);
}

std::unique_ptr<DesktopBackend> DesktopBackend::open(const WindowOptions& options,
                                                     std::string& whyNot) {
    if (!haveDisplay(whyNot)) return nullptr;
    // Installed before glfwInit so that a failure to initialise leaves its text in lastGlfwError.
    glfwSetErrorCallback(keepGlfwError);
    // GLFW stays initialised once it is, for the life of the process: ending it closes the
    // display and unloads the GL driver, and a later window would load it all again.
    if (!glfwInit()) {
        whyNot = "no display (" + lastGlfwError() + ")";
        return nullptr;
    }
    GLFWwindow* window = createWindow(options);
    if (!window) {
        whyNot = "no OpenGL 3.3 core window (" + lastGlfwError() + ")";
        return nullptr;
    }
    return std::unique_ptr<DesktopBackend>(new DesktopBackend(window, options));
}

DesktopBackend::DesktopBackend(GLFWwindow* window, const WindowOptions& options)
    : window_(window), options_(options) {
    glfwMakeContextCurrent(window_);
    // Applies to the current context, so it follows the line above. Buffer swaps then wait for the
    // display's refresh.
    glfwSwapInterval(1);
    // of() dereferences this pointer, so it is set before any callback is registered. The lambdas
    // capture nothing because GLFW takes plain function pointers.
    glfwSetWindowUserPointer(window_, this);
    // The size is in pixels, which can differ from window units: on a high-density screen a
    // 1280x720 window may have 2560x1440 pixels. Size and cursor are read once here because the
    // callbacks tell only of later changes.
    glfwGetFramebufferSize(window_, &size_.width, &size_.height);
    glfwGetCursorPos(window_, &cursorX_, &cursorY_);
    glfwSetKeyCallback(
        window_, [](GLFWwindow* w, int key, int, int action, int) { of(w).onKey(key, action); });
    glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
        of(w).onMouseButton(button, action);
    });
    glfwSetCursorPosCallback(window_,
                             [](GLFWwindow* w, double x, double y) { of(w).onCursor(x, y); });
    glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* w, int width, int height) {
        of(w).onFramebufferSize(width, height);
    });
    glfwSetWindowFocusCallback(window_,
                               [](GLFWwindow* w, int focused) { of(w).onFocus(focused != 0); });
    glfwSetWindowCloseCallback(window_, [](GLFWwindow* w) { of(w).onClose(); });
    engineInfo("window " + std::to_string(size_.width) + "x" + std::to_string(size_.height) +
               ", OpenGL " + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

DesktopBackend::~DesktopBackend() {
    // The renderer's GL objects belong to this context, so it is made current, the renderer goes
    // first and the window last.
    glfwMakeContextCurrent(window_);
    renderer_.reset();
    glfwDestroyWindow(window_);
}

DesktopBackend& DesktopBackend::of(GLFWwindow* window) {
    return *static_cast<DesktopBackend*>(glfwGetWindowUserPointer(window));
}

PixelSize DesktopBackend::windowSize() const {
    return size_;
}

void DesktopBackend::pollEvents(AppEvents& events) {
    // GLFW calls the callbacks from inside glfwPollEvents. The pointer is cleared afterwards
    // because the receiver is only lent for this call and may not outlive it.
    events_ = &events;
    glfwPollEvents();
    events_ = nullptr;
}

void DesktopBackend::present() {
    glfwSwapBuffers(window_);
}

bool DesktopBackend::readFrame(FrameImage& out, std::string& error) {
    // onFramebufferSize stores a zero size too, so a minimised window ends here with a reason.
    if (size_.width <= 0 || size_.height <= 0) {
        error = "the window has no drawable area (minimised?)";
        return false;
    }
    if (renderer_) {
        out.width = renderer_->width();
        out.height = renderer_->height();
        out.rgba = renderer_->readPixels();
        return true;
    }
    out.width = size_.width;
    out.height = size_.height;
    const std::size_t row = static_cast<std::size_t>(out.width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(out.height));
    // The back buffer's contents are undefined after a swap, so a frame has to be read before
    // present(), as RunLoop::step does for its screenshot.
    glReadBuffer(GL_BACK);
    // Rows are packed without padding whatever alignment was set before, which the offsets
    // computed from row rely on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "the frame could not be read (GL error " + std::to_string(e) + ")";
        return false;
    }
    out.rgba.resize(bottomUp.size());
    for (int y = 0; y < out.height; ++y) {
        // GL gives the bottom row first and the image wants the top row first. With a height of 3,
        // output rows 0, 1 and 2 come from rows 2, 1 and 0.
        const std::size_t from = static_cast<std::size_t>(out.height - 1 - y) * row;
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(from), row,
                    out.rgba.begin() +
                        static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row));
    }
    return true;
}

double DesktopBackend::now() const {
    return glfwGetTime();
}

void DesktopBackend::waitUntil(double seconds) {
    // Measured on the same clock as now(); a moment already past returns at once.
    const double left = seconds - glfwGetTime();
    if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

// Meant to be called once for a window: another call replaces renderer_, and a forwarder handed
// out earlier would refer to a destroyed object. On failure renderer_ keeps its old value and null
// is returned.
std::unique_ptr<RenderBackend> DesktopBackend::makeRenderer() {
    GlRenderOptions options;
    options.samples = 4;
    options.presentToWindow = true;
    auto renderer = std::make_unique<GlRenderBackend>(size_.width, size_.height, options);
    if (!renderer->ok()) {
        engineError("the OpenGL back end cannot draw: " + renderer->error());
        return nullptr;
    }
    engineInfo("drawing with " + std::to_string(renderer->samples()) +
               (renderer->samples() == 1 ? " sample" : " samples") + " a pixel");
    renderer_ = std::move(renderer);
    return std::make_unique<WindowRenderer>(*renderer_);
}

// Null means silence, either because the options turned sound off or because no device opened;
// neither stops the game.
std::unique_ptr<AudioBackend> DesktopBackend::makeAudio() {
    if (!options_.sound) return nullptr;
    std::string whyNot;
    auto sound = OpenAlAudioBackend::open(whyNot);
    if (!sound) engineInfo("no sound: " + whyNot + "; the game runs silently");
    return sound;
}

bool DesktopBackend::openUrl(const std::string& address) {
    return Application::startSystemOpener(address);
}

// Turns window units with y going down into drawable pixels with y going up. With a 1280x720
// window over 2560x1440 pixels, the cursor at (100.7, 50.2) scales to (201.4, 100.4), floors to
// (201, 100) and returns (201, 1339), as 1440 - 1 - 100 = 1339.
Vec2 DesktopBackend::cursorToScreen(double x, double y, PixelSize window, PixelSize drawable) {
    // A window without width or height would divide by zero, so the scale falls back to 1.
    const double sx = window.width > 0 ? static_cast<double>(drawable.width) / window.width : 1.0;
    const double sy =
        window.height > 0 ? static_cast<double>(drawable.height) / window.height : 1.0;
    // Whole pixels, the corner of the pixel under the cursor: a pointer cannot be placed
    // finer, and recordings then hold short, exact values.
    const double px = std::clamp(std::floor(x * sx), 0.0, std::max(0.0, drawable.width - 1.0));
    // The inner max keeps the upper bound from dropping below the lower one when the drawable is
    // empty, which std::clamp does not allow. A cursor dragged outside the window stays on the
    // edge pixel.
    const double py = std::clamp(std::floor(y * sy), 0.0, std::max(0.0, drawable.height - 1.0));
    return {static_cast<float>(px), static_cast<float>(drawable.height - 1 - py)};
}

Vec2 DesktopBackend::toScreen(double x, double y) const {
    PixelSize window;
    glfwGetWindowSize(window_, &window.width, &window.height);
    return cursorToScreen(x, y, window, size_);
}

void DesktopBackend::onKey(int key, int action) {
    // Repeats are dropped, so a key held down gives one press and one release.
    if (!events_ || action == GLFW_REPEAT) return;
    const Key k = keyFromGlfw(key);
    if (k != Key::None) events_->key(k, action == GLFW_PRESS);
}

// A press is where the cursor was when the button went down: the events of a frame come in
// a batch, and asking the window for the cursor then gives where it is after all of them, so
// a quick drag would press where it had already moved to.
void DesktopBackend::onMouseButton(int button, int action) {
    if (!events_ || button != GLFW_MOUSE_BUTTON_LEFT) return;
    events_->pointer(action == GLFW_PRESS ? PointerPhase::Down : PointerPhase::Up,
                     toScreen(cursorX_, cursorY_));
}

void DesktopBackend::onCursor(double x, double y) {
    // Stored even when nobody is listening, so that the next button press has the right place.
    cursorX_ = x;
    cursorY_ = y;
    if (events_) events_->pointer(PointerPhase::Move, toScreen(x, y));
}

void DesktopBackend::onFramebufferSize(int width, int height) {
    // The size is kept even when it is zero, so readFrame can refuse; the renderer and the game
    // stay at their last drawable size until the window has an area again.
    size_ = {width, height};
    if (renderer_ && width > 0 && height > 0) renderer_->resize(width, height);
    if (events_ && width > 0 && height > 0) events_->resized(size_);
}

void DesktopBackend::onFocus(bool focused) {
    // Releases made while another window has the focus may not arrive here, so the receiver is
    // told to let go of what is held. Gaining focus needs no action.
    if (events_ && !focused) events_->focusLost();
}

void DesktopBackend::onClose() {
    // GLFW only flags the request and leaves the window open; it is destroyed with this object,
    // after the run has ended.
    if (events_) events_->closeRequested();
}

} // namespace bf

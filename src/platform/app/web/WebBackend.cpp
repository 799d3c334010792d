#include "platform/app/web/WebBackend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

#include "platform/audio/openal/OpenAlAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiService.h"

namespace bf {

namespace {

constexpr const char* kCanvas = "#canvas";
// Beyond two device pixels a CSS pixel a phone's screen shows no more, and fills cost more.
constexpr double kMostPixelRatio = 2.0;

// The address was checked by Application::openUrl; the page checks the scheme once more so
// nothing but a web or store address ever reaches window.open.
EM_JS(int, bf_open_address, (const char* address), {
    var text = UTF8ToString(address);
    if (!/^(https?|market):/i.test(text)) return 0;
    window.open(text, "_blank", "noopener,noreferrer");
    return 1;
});

EM_JS(void, bf_vibrate, (), {
    if (navigator.vibrate) navigator.vibrate(30);
});

EM_JS(void, bf_show_thanks, (), { window.location.assign("thanks.html"); });

// A phone's back gesture goes back in the page's history: one entry is kept in hand, so
// going back stays on the page and is the game's back key.
EM_JS(void, bf_take_back_gesture, (), {
    history.pushState({bikefactory : 1}, "");
    window.addEventListener(
        "popstate", function() {
            history.pushState({bikefactory : 1}, "");
            Module["_bf_web_back"]();
        });
});

WebBackend* current = nullptr;

// The page counts the frames drawn, so that it (and its tests) can tell the game is running.
EM_JS(void, bf_frame_drawn, (), {
    if (!window.bfFirstFrameAt) window.bfFirstFrameAt = performance.now();
    window.bfFrames = (window.bfFrames || 0) + 1;
});

// The page's address may fix the scene scale (?scale=0.5, for tests and comparisons); 0:
// the back end chooses it from the frame rate.
EM_JS(double, bf_asked_scene_scale, (), {
    var v = parseFloat(new URLSearchParams(window.location.search).get("scale"));
    return isFinite(v) && v > 0 ? v : 0;
});

// The scale the scene was last drawn at, for the page and its tests to read.
EM_JS(void, bf_scene_drawn, (double scale), { window.bfSceneScale = scale; });

/// The world's handle on the canvas's drawing back end.
class CanvasRenderer final : public RenderBackend {
  public:
    explicit CanvasRenderer(GlRenderBackend& gl) : gl_(gl) {}
    void draw(const RenderFrame& frame) override {
        gl_.draw(frame);
        bf_scene_drawn(gl_.lastStats().sceneScale);
    }

  private:
    GlRenderBackend& gl_;
};

WebBackend& of(void* user) {
    return *static_cast<WebBackend*>(user);
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    const Key key = WebBackend::keyFromCode(e->code);
    if (key == Key::None) return EM_FALSE;
    if (!e->repeat) {
        WebBackend::Event event;
        event.key = key;
        event.down = type == EMSCRIPTEN_EVENT_KEYDOWN;
        of(user).queue(event);
    }
    return EM_TRUE; // the page would scroll on the arrows and space
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    WebBackend& web = of(user);
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && e->button != 0) return EM_FALSE;
    WebBackend::Event event;
    event.kind = WebBackend::Event::Kind::Pointer;
    event.phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? PointerPhase::Down
                  : type == EMSCRIPTEN_EVENT_MOUSEUP ? PointerPhase::Up
                                                     : PointerPhase::Move;
    event.point = web.toScreen(e->targetX, e->targetY);
    web.queue(event);
    return EM_TRUE;
}

// Every finger goes to the input, which makes the first one the primary pointer.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    WebBackend& web = of(user);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged || t.identifier < 0 || t.identifier > INT_MAX) continue;
        WebBackend::Event event;
        event.kind = WebBackend::Event::Kind::Touch;
        event.finger = static_cast<int>(t.identifier);
        event.point = web.toScreen(t.targetX, t.targetY);
        event.phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PointerPhase::Down
                      : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PointerPhase::Move
                                                           : PointerPhase::Up;
        web.queue(event);
    }
    return EM_TRUE; // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* user) {
    WebBackend::Event event;
    event.kind = WebBackend::Event::Kind::FocusLost;
    of(user).queue(event);
    return EM_FALSE;
}

} // namespace

std::unique_ptr<AppBackend> openWindowBackend(const WindowOptions& options, std::string& whyNot) {
    return WebBackend::open(options, whyNot);
}

Key WebBackend::keyFromCode(const std::string& code) {
    if (code.size() == 4 && code.rfind("Key", 0) == 0 && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<Key>(static_cast<int>(Key::A) + (code[3] - 'A'));
    if (code.size() == 6 && code.rfind("Digit", 0) == 0 && code[5] >= '0' && code[5] <= '9')
        return digitKey(code[5] - '0');
    static const std::unordered_map<std::string, Key> named = {
        {"Escape", Key::Escape},
        {"Space", Key::Space},
        {"Enter", Key::Return},
        {"NumpadEnter", Key::Return},
        {"Tab", Key::Tab},
        {"Backspace", Key::Backspace},
        {"Delete", Key::Delete},
        {"ArrowLeft", Key::Left},
        {"ArrowRight", Key::Right},
        {"ArrowUp", Key::Up},
        {"ArrowDown", Key::Down},
        {"ShiftLeft", Key::LeftShift},
        {"ShiftRight", Key::RightShift},
        {"ControlLeft", Key::LeftControl},
        {"ControlRight", Key::RightControl},
        {"AltLeft", Key::LeftAlt},
        {"AltRight", Key::RightAlt},
    };
    const auto it = named.find(code);
    return it == named.end() ? Key::None : it->second;
}

std::unique_ptr<WebBackend> WebBackend::open(const WindowOptions& options, std::string& whyNot) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;                // the back end draws depth in its own targets
    attributes.antialias = EM_FALSE;            // the back end multisamples its own frame
    attributes.preserveDrawingBuffer = EM_TRUE; // the frame can be read back after it is shown
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) {
        whyNot = "no WebGL2 context on the page's canvas (error " + std::to_string(context) + ")";
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    return std::unique_ptr<WebBackend>(new WebBackend(static_cast<int>(context), options));
}

WebBackend::WebBackend(int context, const WindowOptions& options)
    : context_(context), options_(options) {
    size_ = fitCanvas();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, onMouse);
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onBlur);
    current = this;
    static bool backTaken = false;
    if (!backTaken) bf_take_back_gesture();
    backTaken = true;
    engineInfo("canvas " + std::to_string(size_.width) + "x" + std::to_string(size_.height) +
               ", WebGL2");
}

WebBackend::~WebBackend() {
    if (current == this) current = nullptr;
    emscripten_html5_remove_all_event_listeners();
    emscripten_webgl_make_context_current(context_);
    renderer_.reset();
    emscripten_webgl_destroy_context(context_);
}

PixelSize WebBackend::fitCanvas() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMostPixelRatio);
    PixelSize want{std::max(1, static_cast<int>(std::lround(cssWidth * ratio))),
                   std::max(1, static_cast<int>(std::lround(cssHeight * ratio)))};
    PixelSize have;
    emscripten_get_canvas_element_size(kCanvas, &have.width, &have.height);
    if (!(have == want)) emscripten_set_canvas_element_size(kCanvas, want.width, want.height);
    return want;
}

Vec2 WebBackend::toScreen(double cssX, double cssY) const {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double sx = cssWidth > 0 ? size_.width / cssWidth : 1.0;
    const double sy = cssHeight > 0 ? size_.height / cssHeight : 1.0;
    const double px = std::clamp(std::floor(cssX * sx), 0.0, std::max(0.0, size_.width - 1.0));
    const double py = std::clamp(std::floor(cssY * sy), 0.0, std::max(0.0, size_.height - 1.0));
    return {static_cast<float>(px), static_cast<float>(size_.height - 1 - py)};
}

void WebBackend::pollEvents(AppEvents& events) {
    if (const PixelSize fitted = fitCanvas(); !(fitted == size_)) {
        size_ = fitted;
        if (renderer_) renderer_->resize(size_.width, size_.height);
        events.resized(size_);
    }
    std::vector<Event> taken;
    taken.swap(pending_);
    for (const Event& e : taken) {
        switch (e.kind) {
        case Event::Kind::Key:
            events.key(e.key, e.down);
            break;
        case Event::Kind::Pointer:
            events.pointer(e.phase, e.point);
            break;
        case Event::Kind::Touch:
            events.touch(e.finger, e.phase, e.point);
            break;
        case Event::Kind::FocusLost:
            events.focusLost();
            break;
        }
    }
}

bool WebBackend::readFrame(FrameImage& out, std::string& error) {
    if (!renderer_) {
        error = "nothing draws on the canvas";
        return false;
    }
    out.width = renderer_->width();
    out.height = renderer_->height();
    out.rgba = renderer_->readPixels();
    return true;
}

double WebBackend::now() const {
    return emscripten_get_now() / 1000.0;
}

std::unique_ptr<RenderBackend> WebBackend::makeRenderer() {
    GlRenderOptions options;
    options.samples = 4;
    options.presentToWindow = true;
    // A phone's browser (or a software renderer) may not fill every pixel at the display's
    // rate: the scene scale follows the frame rate, and the shadow map is a quarter of the
    // desktop's.
    options.sceneScale = static_cast<float>(bf_asked_scene_scale());
    options.shadowMapSize = 1024;
    options.finishInWindow = true;
    auto renderer = std::make_unique<GlRenderBackend>(size_.width, size_.height, options);
    if (!renderer->ok()) {
        engineError("WebGL2 cannot draw: " + renderer->error());
        return nullptr;
    }
    renderer_ = std::move(renderer);
    return std::make_unique<CanvasRenderer>(*renderer_);
}

std::unique_ptr<AudioBackend> WebBackend::makeAudio() {
    if (!options_.sound) return nullptr;
    std::string whyNot;
    auto sound = OpenAlAudioBackend::open(whyNot);
    if (!sound) engineInfo("no sound: " + whyNot + "; the game runs silently");
    return sound;
}

bool WebBackend::openUrl(const std::string& address) {
    return bf_open_address(address.c_str()) != 0;
}

void WebBackend::vibrate() {
    bf_vibrate();
}

namespace {

struct BrowserRun {
    std::unique_ptr<World> world;
    std::unique_ptr<AppBackend> backend;
    std::unique_ptr<RunLoop> loop;
};

BrowserRun* running = nullptr;

void browserFrame(void* arg) {
    auto* run = static_cast<BrowserRun*>(arg);
    if (run->loop->step()) {
        bf_frame_drawn();
        return;
    }
    emscripten_cancel_main_loop();
    running = nullptr;
    const RunResult result = run->loop->end();
    if (result.status != 0) engineError(result.error);
    const bool quit = result.quit;
    run->loop.reset();
    run->backend.reset();
    run->world.reset();
    delete run;
    if (quit) bf_show_thanks();
}

} // namespace

void runInBrowser(std::unique_ptr<World> world, std::unique_ptr<AppBackend> backend,
                  const RunOptions& options) {
    auto* run = new BrowserRun{std::move(world), std::move(backend), nullptr};
    run->loop = std::make_unique<RunLoop>(*run->world, *run->backend);
    if (!run->loop->begin(options)) {
        engineError("the game could not start: " + run->loop->end().error);
        delete run;
        return;
    }
    running = run;
    bf_frame_drawn();
    // 0: the browser's own frame rate (requestAnimationFrame); main() then returns.
    emscripten_set_main_loop_arg(browserFrame, run, 0, EM_FALSE);
}

} // namespace bf

// What the page can tell and ask the running game: the back gesture, its scene, and where a player
// would press an element, in CSS pixels from the canvas's top-left ("x y"; empty when it cannot be
// pressed).
extern "C" {

// The back gesture: the back key pressed and let go.
EMSCRIPTEN_KEEPALIVE void bf_web_back() {
    if (!bf::current) return;
    bf::WebBackend::Event event;
    event.key = bf::Key::Escape;
    event.down = true;
    bf::current->queue(event);
    event.down = false;
    bf::current->queue(event);
}

EMSCRIPTEN_KEEPALIVE const char* bf_web_scene() {
    static std::string scene;
    scene = bf::running ? bf::running->world->scenes().activeScene() : "";
    return scene.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* bf_web_press_point(const char* path) {
    static std::string answer;
    answer.clear();
    if (!bf::running) return answer.c_str();
    bf::World& world = *bf::running->world;
    bf::SceneObject* target = world.findByPath(path);
    if (!target) return answer.c_str();
    const bf::PressPoint reach = world.service<bf::UiService>().findPressPoint(*target);
    if (!reach.ok) return answer.c_str();
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(bf::kCanvas, &cssWidth, &cssHeight);
    const bf::PixelSize size = bf::running->backend->windowSize();
    const double x = (reach.point.x + 0.5) * cssWidth / std::max(1, size.width);
    const double y = (size.height - 1 - reach.point.y + 0.5) * cssHeight / std::max(1, size.height);
    answer = std::to_string(x) + " " + std::to_string(y);
    return answer.c_str();
}

} // extern "C"

/*
 * Keeps one hidden GLFW window for the whole test process and hands it to each GlTestContext. The
 * first constructor calls create(), which leaves either a window in window_ or a reason in why_.
 * Both are copied into function statics, so later objects reuse that outcome and a failed start is
 * not tried again.
 */
#include "platform/render/gl/GlTestContext.h"

#include <epoxy/gl.h>
// GLFW after epoxy, which provides the GL declarations.
#include <GLFW/glfw3.h>

namespace bf::test {

namespace {
std::string lastGlfwError;
void onGlfwError(int, const char* text) {
    lastGlfwError = text ? text : "";
}
} // namespace

GlTestContext::GlTestContext() {
    // One window for the whole process: GL function pointers stay valid across tests.
    static GLFWwindow* shared = nullptr;
    static std::string sharedWhy;
    // A failure leaves shared null but sharedWhy non-empty, because both messages begin with fixed
    // text.
    if (shared || !sharedWhy.empty()) {
        window_ = shared;
        why_ = sharedWhy;
        if (window_) glfwMakeContextCurrent(window_);
        return;
    }
    create();
    shared = window_;
    sharedWhy = why_;
}

void GlTestContext::create() {
    glfwSetErrorCallback(onGlfwError);
    if (!glfwInit()) {
        why_ = "no display for a GL context (run under xvfb-run): " + lastGlfwError;
        return;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    window_ = glfwCreateWindow(64, 64, "test", nullptr, nullptr);
    if (!window_) {
        why_ = "cannot create a GL 3.3 core context: " + lastGlfwError;
        glfwTerminate();
        return;
    }
    glfwMakeContextCurrent(window_);
}

// The window belongs to the process, so destroying one object must not close it for the next.
GlTestContext::~GlTestContext() = default;

std::string GlTestContext::renderer() const {
    if (!window_) return {};
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return r ? r : "";
}

} // namespace bf::test

// Kept apart from the tests: Xlib's macros (None, Bool, Status) clash with engine names.
#include "X11Events.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>

namespace bf::test {

namespace {

bool send(int type, int x, int y) {
    GLFWwindow* window = glfwGetCurrentContext();
    Display* display = glfwGetX11Display();
    if (!window || !display) return false;
    const Window target = glfwGetX11Window(window);
    XEvent e{};
    // Chooses who gets the event: XSendEvent delivers to the clients that selected one of these
    // kinds on the window, so the mask has to match the type.
    long mask = PointerMotionMask;
    // XEvent is a union, so only the member that belongs to the type is filled in.
    if (type == MotionNotify) {
        e.xmotion = XMotionEvent{};
        e.xmotion.type = MotionNotify;
        e.xmotion.display = display;
        e.xmotion.window = target;
        e.xmotion.root = DefaultRootWindow(display);
        e.xmotion.x = x;
        e.xmotion.y = y;
        e.xmotion.same_screen = True;
    } else {
        e.xbutton = XButtonEvent{};
        e.xbutton.type = type;
        e.xbutton.display = display;
        e.xbutton.window = target;
        e.xbutton.root = DefaultRootWindow(display);
        e.xbutton.x = x;
        e.xbutton.y = y;
        e.xbutton.button = Button1;
        e.xbutton.same_screen = True;
        mask = type == ButtonPress ? ButtonPressMask : ButtonReleaseMask;
    }
    XSendEvent(display, target, True, mask, &e);
    // Waits until the server has handled the request, so the event has been dealt with before the
    // caller polls. False keeps the events already queued; True would discard them.
    XSync(display, False);
    return true;
}

} // namespace

bool sendX11Motion(int x, int y) {
    return send(MotionNotify, x, y);
}

bool sendX11Button(bool down, int x, int y) {
    return send(down ? ButtonPress : ButtonRelease, x, y);
}

} // namespace bf::test

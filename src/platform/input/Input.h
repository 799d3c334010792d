#pragma once
// Short accessors for game code; each reaches the current world's InputService.
#include <string_view>

#include "platform/core/MathTypes.h"
#include "platform/input/InputService.h"
#include "platform/input/Key.h"

namespace bf {

/// Keys, the primary pointer, the keyboard's raw axes and buttons, and the on-screen
/// joystick's axes, as fixed at the start of the current frame.
class Input {
  public:
    static InputService& service();

    static bool keyHeld(Key key) { return service().keyHeld(key); }
    /// Went down in this frame.
    static bool keyPressed(Key key) { return service().keyPressed(key); }
    /// Went up in this frame.
    static bool keyReleased(Key key) { return service().keyReleased(key); }

    /// Primary pointer (mouse button or first finger) in screen pixels from the bottom-left.
    static Vec2 pointerPosition() { return service().pointerPosition(); }
    static bool pointerHeld() { return service().pointerHeld(); }
    /// Went down in this frame (wherever it is: over UI or not, see UiService).
    static bool pointerPressed() { return service().pointerPressed(); }
    /// Went up in this frame.
    static bool pointerReleased() { return service().pointerReleased(); }

    /// Keyboard axis "Horizontal" or "Vertical": −1, 0 or +1, unsmoothed.
    static float axisRaw(std::string_view name) { return service().axisRaw(name); }
    /// Keyboard button "Jump" (Space).
    static bool buttonHeld(std::string_view name) { return service().buttonHeld(name); }
    static bool buttonPressed(std::string_view name) { return service().buttonPressed(name); }
    static bool buttonReleased(std::string_view name) { return service().buttonReleased(name); }

    /// On-screen joystick axis "Horizontal" or "Vertical", −1..1.
    static float joystickAxis(std::string_view name) { return service().joystickAxis(name); }
};

/// Named virtual buttons and axes, set by on-screen controls and read by game code. It is
/// a layer of its own: it does not mirror the keyboard.
class VirtualInput {
  public:
    static void setButtonDown(std::string_view name) {
        Input::service().setVirtualButton(name, true);
    }
    static void setButtonUp(std::string_view name) {
        Input::service().setVirtualButton(name, false);
    }
    static bool buttonHeld(std::string_view name) {
        return Input::service().virtualButtonHeld(name);
    }
    /// Went down in the current frame.
    static bool buttonPressed(std::string_view name) {
        return Input::service().virtualButtonPressed(name);
    }
    /// Went up in the current frame.
    static bool buttonReleased(std::string_view name) {
        return Input::service().virtualButtonReleased(name);
    }
    /// Sets the axis, clamped to −1..1; it holds until set again.
    static void setAxis(std::string_view name, float value) {
        Input::service().setVirtualAxis(name, value);
    }
    static float axis(std::string_view name) { return Input::service().virtualAxis(name); }
};

} // namespace bf

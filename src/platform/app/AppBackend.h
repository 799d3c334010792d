#pragma once
// Everything a platform must provide to run the game: a window (or none) and its size, the
// events of its input devices, showing a drawn frame, a clock, the drawing and sound back
// ends that belong to it, opening an address, vibrating, and a way for the window to ask to
// close. The run loop (RunLoop.h) is the same code on every platform; it asks only this.
//
// Headless (HeadlessBackend) has no window and a clock that advances exactly one frame of
// 1/60 s per present, so every run is deterministic. The desktop (desktop/DesktopBackend)
// has a window with a GL 3.3 core context; the browser (web/WebBackend) the page's canvas with
// WebGL2.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/MathTypes.h"
#include "platform/input/InputService.h"
#include "platform/input/Key.h"

namespace bf {

class AudioBackend;
class RenderBackend;

/// Width and height in pixels.
struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

/// A picture read back from the window: RGBA, 8 bits a channel, rows top first.
struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// Receives a platform's events in the order they happened. Positions are screen pixels
/// from the bottom-left corner, like every screen point of the engine.
class AppEvents {
  public:
    virtual ~AppEvents() = default;
    /// A key went down or up (repeats while held are not reported).
    virtual void key(Key key, bool down) = 0;
    /// The primary pointer (the mouse's left button, or the first finger) went down, moved or
    /// went up.
    virtual void pointer(PointerPhase phase, Vec2 point) = 0;
    /// A finger (an id from 0, unique while it is down) touched, moved or lifted; the first
    /// finger down while the pointer is up is the primary pointer until it lifts, the others
    /// are extra touches (InputService).
    virtual void touch(int finger, PointerPhase phase, Vec2 point) = 0;
    /// The window lost the keyboard and pointer; everything held is let go.
    virtual void focusLost() = 0;
    /// The drawable area changed size.
    virtual void resized(PixelSize size) = 0;
    /// The player asked to close the window.
    virtual void closeRequested() = 0;
};

class AppBackend {
  public:
    virtual ~AppBackend() = default;

    /// The kind of platform, as Application::platform() reports it.
    virtual PlatformKind kind() const = 0;
    /// Whether frames are shown in a window (and can be read back).
    virtual bool hasWindow() const = 0;
    /// The drawable size in pixels; headless, the screen size it was made with.
    virtual PixelSize windowSize() const = 0;

    /// Hands every event since the last call to `events`, in order. Called once a frame,
    /// before the frame runs.
    virtual void pollEvents(AppEvents& events) = 0;
    /// Shows the frame that was just drawn.
    virtual void present() = 0;
    /// Reads the frame drawn last, before present(); false (with the reason) without one.
    virtual bool readFrame(FrameImage& out, std::string& error) = 0;

    /// Seconds on a clock that never goes back. The run loop takes frame lengths from it.
    virtual double now() const = 0;
    /// Waits until `seconds` on now()'s clock (a frame that came early waits its turn).
    virtual void waitUntil(double seconds) = 0;

    /// The drawing back end for the window, made once, after the window exists; null
    /// headless. It draws into the window's context.
    virtual std::unique_ptr<RenderBackend> makeRenderer() = 0;
    /// The sound back end; null when there is no device (the world keeps its silent one).
    virtual std::unique_ptr<AudioBackend> makeAudio() = 0;

    /// Opens an address that Application::openUrl has already checked; false when that
    /// failed. Headless opens nothing and reports success.
    virtual bool openUrl(const std::string& address) = 0;
    /// Makes the device vibrate once; nothing where there is no motor.
    virtual void vibrate() = 0;
};

} // namespace bf

#pragma once
// Input of one world. Back ends and scripts queue events at any time; beginFrame (phase 1
// of the frame) applies them, so held / pressed / released stay the same for the whole
// frame. A key or pointer that goes down and up between two frames is seen down for one
// frame and up in the next: events after such a reversal wait for the following frame, so
// no press is ever lost and the order of events is kept. A pointer press or release is the
// last event applied in its frame, so that frame sees the pointer where it went down or up.
//
// Touches: the first finger down while the primary pointer is up drives the primary pointer
// until it lifts; every other finger is an extra touch with its own held / pressed /
// released state, which the UI routes to its controls (a joystick under one thumb, a hold
// button under the other). Game code that reads the pointer sees the primary one only.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Service.h"
#include "platform/input/Key.h"

namespace bf {

enum class PointerPhase { Down, Move, Up };

/// Keys, the primary pointer, the keyboard's raw axes and buttons, the virtual buttons and
/// axes set by on-screen controls, and the on-screen joystick's axes.
class InputService : public Service {
  public:
    static constexpr int kOrder = -100;
    int order() const override { return kOrder; }
    void beginFrame() override;

    // ---- events, from a back end or a script; applied at the next beginFrame ----
    /// Queues a key going down or up. Repeats (down while held) are ignored when applied.
    void injectKey(Key key, bool down);
    void injectKeyDown(Key key) { injectKey(key, true); }
    void injectKeyUp(Key key) { injectKey(key, false); }
    /// Queues a primary-pointer event at (x, y) screen pixels from the bottom-left corner.
    void injectPointer(PointerPhase phase, float x, float y);
    /// Queues a touch by a finger (an id from 0, unique while it is down): the
    /// first finger down while the primary pointer is up drives it until it lifts; the
    /// others are extra touches. A move or lift of a finger that is not down is ignored.
    void injectTouch(int finger, PointerPhase phase, float x, float y);
    /// Queues the release of every held key, of the pointer and of every touch (focus lost).
    void injectReleaseAll();
    /// Events queued and not yet applied.
    std::size_t pendingEvents() const { return queue_.size(); }

    // ---- the frame's state ----
    bool keyHeld(Key key) const { return keys_[index(key)].held; }
    /// Went down in this frame.
    bool keyPressed(Key key) const { return keys_[index(key)].pressed; }
    /// Went up in this frame.
    bool keyReleased(Key key) const { return keys_[index(key)].released; }

    /// Primary pointer position in screen pixels (the last known one while it is up).
    Vec2 pointerPosition() const { return pointer_.position; }
    bool pointerHeld() const { return pointer_.held; }
    bool pointerPressed() const { return pointer_.pressed; }
    bool pointerReleased() const { return pointer_.released; }

    /// A finger on the screen besides the one driving the primary pointer.
    struct Touch {
        int finger = 0;
        Vec2 position{0, 0};
        bool held = false, pressed = false, released = false;
    };
    /// The extra touches held in this frame or lifted in it, in the order they went down.
    const std::vector<Touch>& extraTouches() const { return touches_; }

    /// Keyboard axis "Horizontal" (Left/A −1, Right/D +1) or "Vertical" (Down/S −1, Up/W +1):
    /// exactly −1, 0 or +1, no smoothing; opposite keys cancel. Unknown names read 0.
    float axisRaw(std::string_view name) const;
    /// Keyboard button "Jump" (Space). Unknown names read false.
    bool buttonHeld(std::string_view name) const;
    bool buttonPressed(std::string_view name) const;
    bool buttonReleased(std::string_view name) const;

    // ---- virtual buttons and axes (on-screen controls write, game code reads) ----
    /// Sets a named virtual button down or up; takes effect at once.
    void setVirtualButton(std::string_view name, bool down);
    bool virtualButtonHeld(std::string_view name) const;
    /// Went down in the current frame.
    bool virtualButtonPressed(std::string_view name) const;
    /// Went up in the current frame.
    bool virtualButtonReleased(std::string_view name) const;
    /// Sets a named virtual axis, clamped to −1..1; holds until set again.
    void setVirtualAxis(std::string_view name, float value);
    /// A virtual axis; 0 when never set.
    float virtualAxis(std::string_view name) const;
    /// Releases every virtual button and zeroes every virtual axis.
    void clearVirtual();

    // ---- the on-screen joystick's axes, "Horizontal" and "Vertical" ----
    /// Whether the name is one of the joystick's axes.
    static bool isJoystickAxis(std::string_view name);
    /// Sets a joystick axis (clamped to −1..1) that holds until changed, whatever the
    /// on-screen stick does; false for an unknown axis. A new press on the stick ends it.
    bool setJoystickAxis(std::string_view name, float value);
    /// Ends the held values of both axes, returning them to the on-screen stick.
    void clearJoystickAxes();
    /// The stick's own deflection, written by the on-screen joystick.
    void setJoystickDrag(Vec2 axes);
    /// The joystick axis: the held value when one is set, else the stick's deflection.
    float joystickAxis(std::string_view name) const;

  private:
    struct KeyState {
        bool held = false, pressed = false, released = false;
    };
    struct PointerState {
        Vec2 position{0, 0};
        bool held = false, pressed = false, released = false;
    };
    static constexpr int kPrimary = -1; // fingers are numbered from 0
    struct Event {
        enum class Kind : std::uint8_t { Key, Pointer, ReleaseAll } kind;
        Key key = Key::None;
        PointerPhase phase = PointerPhase::Move;
        bool down = false;
        Vec2 position{0, 0};
        int finger = kPrimary; // a Pointer event's extra touch, or the primary pointer
    };
    struct VirtualButton {
        bool held = false;
        std::int64_t downFrame = -1, upFrame = -1;
    };

    static std::size_t index(Key key) {
        auto i = static_cast<std::size_t>(key);
        return i < static_cast<std::size_t>(kKeyCount) ? i : 0;
    }
    // Wait: the event would undo a change made in this frame, so it waits for the next one.
    // AppliedLast: applied, and nothing more is applied this frame.
    enum class Step { Applied, AppliedLast, Wait };
    Step apply(const Event& e);
    Step applyKey(const Event& e);
    Step applyPointer(const Event& e);
    Step applyTouch(const Event& e);
    void queuePointer(PointerPhase phase, Vec2 position, int finger);
    Step applyReleaseAll();
    void warnUnknown(std::string_view what, std::string_view name) const;

    std::deque<Event> queue_;
    std::int64_t sampledFrame_ = -1;
    std::array<KeyState, kKeyCount> keys_{};
    PointerState pointer_;
    std::vector<Touch> touches_;
    // As queued, ahead of what the frames have applied: who drives the primary pointer, and
    // which fingers are extra touches.
    bool primaryDown_ = false;
    int touchFinger_ = -1; // the finger driving the pointer, -1 when none
    std::set<int> extraFingers_;
    std::map<std::string, VirtualButton, std::less<>> virtualButtons_;
    std::map<std::string, float, std::less<>> virtualAxes_;
    Vec2 joystickDrag_{0, 0};
    bool joystickHeld_[2] = {false, false};
    float joystickHeldValue_[2] = {0, 0};
    mutable std::map<std::string, bool, std::less<>> warned_;
};

} // namespace bf

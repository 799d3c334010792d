/*
 * Queues key, pointer and touch events as they arrive and turns them into state that is fixed per
 * frame. The inject calls append to queue_ and keep primaryDown_, touchFinger_ and extraFingers_
 * in step with the input as queued. beginFrame clears the last frame's edges, then hands events
 * from the front of the queue to apply, whose Step tells it to go on, stop after this event or
 * leave it queued. Virtual buttons, virtual axes and joystick values bypass the queue: their
 * setters act at once.
 */
#include "platform/input/InputService.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace bf {

namespace {
// The result indexes the held flags, the held values and the drag vector alike; -1 means no such
// axis.
int joystickIndex(std::string_view name) {
    if (name == "Horizontal") return 0;
    if (name == "Vertical") return 1;
    return -1;
}
float clampUnit(float v) {
    return std::clamp(v, -1.0f, 1.0f);
}
} // namespace

// ---- events ----

void InputService::injectKey(Key key, bool down) {
    if (key == Key::None || key == Key::Count) return;
    Event e{Event::Kind::Key};
    e.key = key;
    e.down = down;
    queue_.push_back(e);
}

void InputService::injectPointer(PointerPhase phase, float x, float y) {
    // Set when queued, because injectTouch must know the pointer is taken before a frame applies
    // this: fingers 0 and 1 landing between two frames become the pointer and an extra touch. A
    // move leaves it unchanged.
    if (phase != PointerPhase::Move) primaryDown_ = phase == PointerPhase::Down;
    queuePointer(phase, {x, y}, kPrimary);
}

void InputService::queuePointer(PointerPhase phase, Vec2 position, int finger) {
    Event e{Event::Kind::Pointer};
    e.phase = phase;
    e.position = position;
    e.finger = finger;
    queue_.push_back(e);
}

void InputService::injectTouch(int finger, PointerPhase phase, float x, float y) {
    // -1 means no finger in touchFinger_ and the primary pointer in events, so a negative id could
    // be mistaken for either.
    if (finger < 0) return;
    if (finger == touchFinger_) {
        if (phase == PointerPhase::Down) phase = PointerPhase::Move; // down twice
        if (phase == PointerPhase::Up) touchFinger_ = -1;
        injectPointer(phase, x, y);
        return;
    }
    // An extra finger stays extra until it lifts, even if the primary pointer comes free
    // meanwhile.
    if (extraFingers_.contains(finger)) {
        if (phase == PointerPhase::Down) phase = PointerPhase::Move;
        if (phase == PointerPhase::Up) extraFingers_.erase(finger);
        queuePointer(phase, {x, y}, finger);
        return;
    }
    if (phase != PointerPhase::Down) return; // a finger that is not down
    if (!primaryDown_) {
        touchFinger_ = finger;
        injectPointer(phase, x, y);
        return;
    }
    extraFingers_.insert(finger);
    queuePointer(phase, {x, y}, finger);
}

void InputService::injectReleaseAll() {
    // Forgets the fingers at once, so later moves or lifts of one still on the screen are dropped
    // until it goes down again.
    primaryDown_ = false;
    touchFinger_ = -1;
    extraFingers_.clear();
    Event e{Event::Kind::ReleaseAll};
    queue_.push_back(e);
}

void InputService::beginFrame() {
    // Sampling twice in one frame would lose this frame's presses.
    if (sampledFrame_ == Time::frameCount()) return;
    sampledFrame_ = Time::frameCount();
    for (KeyState& k : keys_)
        k.pressed = k.released = false;
    pointer_.pressed = pointer_.released = false;
    std::erase_if(touches_, [](const Touch& t) { return !t.held; }); // lifted last frame
    for (Touch& t : touches_)
        t.pressed = t.released = false;
    // Wait leaves the event at the front and so holds back everything behind it, which keeps the
    // order across keys, pointer and touches. One key queued down, up, down reads pressed,
    // released, pressed over three frames.
    while (!queue_.empty()) {
        Step step = apply(queue_.front());
        if (step == Step::Wait) break;
        queue_.pop_front();
        if (step == Step::AppliedLast) break;
    }
}

InputService::Step InputService::apply(const Event& e) {
    switch (e.kind) {
    case Event::Kind::Key:
        return applyKey(e);
    case Event::Kind::Pointer:
        return e.finger == kPrimary ? applyPointer(e) : applyTouch(e);
    case Event::Kind::ReleaseAll:
        return applyReleaseAll();
    }
    return Step::Applied;
}

InputService::Step InputService::applyKey(const Event& e) {
    KeyState& k = keys_[index(e.key)];
    if (e.down) {
        if (k.held) return Step::Applied; // repeat
        if (k.released) return Step::Wait;
        k.held = k.pressed = true;
    } else {
        if (!k.held) return Step::Applied;
        if (k.pressed) return Step::Wait;
        k.held = false;
        k.released = true;
    }
    return Step::Applied;
}

// A press or release is the last pointer event of its frame, so the frame sees the pointer
// exactly where it went down or up.
InputService::Step InputService::applyPointer(const Event& e) {
    PointerState& p = pointer_;
    switch (e.phase) {
    case PointerPhase::Move:
        p.position = e.position;
        return Step::Applied;
    case PointerPhase::Down:
        if (p.held) {
            p.position = e.position;
            return Step::Applied;
        }
        if (p.released) return Step::Wait;
        p.position = e.position;
        p.held = p.pressed = true;
        // Stopping here keeps a queued down, move, up from shifting the position off the press
        // point: the next frame applies the move and the up together.
        return Step::AppliedLast;
    case PointerPhase::Up:
        if (!p.held) {
            p.position = e.position;
            return Step::Applied;
        }
        if (p.pressed) return Step::Wait;
        p.position = e.position;
        p.held = false;
        p.released = true;
        return Step::AppliedLast;
    }
    return Step::Applied;
}

// Like the primary pointer: a press or release is the last event of its frame.
InputService::Step InputService::applyTouch(const Event& e) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.finger == e.finger; });
    switch (e.phase) {
    case PointerPhase::Move:
        if (it != touches_.end() && it->held) it->position = e.position;
        return Step::Applied;
    case PointerPhase::Down:
        if (it != touches_.end()) {
            if (it->held) {
                it->position = e.position;
                return Step::Applied;
            }
            return Step::Wait; // lifted in this frame; down again in the next
        }
        touches_.push_back(Touch{e.finger, e.position, true, true, false});
        return Step::AppliedLast;
    case PointerPhase::Up:
        if (it == touches_.end() || !it->held) return Step::Applied;
        if (it->pressed) return Step::Wait;
        it->position = e.position;
        it->held = false;
        // The lifted touch stays in touches_ so this frame's readers get its release and last
        // position; the next beginFrame removes it.
        it->released = true;
        return Step::AppliedLast;
    }
    return Step::Applied;
}

InputService::Step InputService::applyReleaseAll() {
    bool freshPress = pointer_.pressed;
    for (const KeyState& k : keys_)
        freshPress = freshPress || k.pressed;
    for (const Touch& t : touches_)
        freshPress = freshPress || t.pressed;
    // A press made in this frame must be seen for one frame, so the whole release waits: with A
    // held and Space just pressed, both come up next frame.
    if (freshPress) return Step::Wait;
    for (KeyState& k : keys_) {
        if (k.held) {
            k.held = false;
            k.released = true;
        }
    }
    if (pointer_.held) {
        pointer_.held = false;
        pointer_.released = true;
    }
    for (Touch& t : touches_) {
        if (t.held) {
            t.held = false;
            t.released = true;
        }
    }
    return Step::AppliedLast;
}

// ---- keyboard axes and buttons ----

float InputService::axisRaw(std::string_view name) const {
    // Two keys on one side count once: Left and A give -1, not -2, and Left with D gives 0.
    auto axis = [&](Key neg1, Key neg2, Key pos1, Key pos2) {
        float v = 0;
        if (keyHeld(neg1) || keyHeld(neg2)) v -= 1;
        if (keyHeld(pos1) || keyHeld(pos2)) v += 1;
        return v;
    };
    if (name == "Horizontal") return axis(Key::Left, Key::A, Key::Right, Key::D);
    if (name == "Vertical") return axis(Key::Down, Key::S, Key::Up, Key::W);
    warnUnknown("axis", name);
    return 0;
}

bool InputService::buttonHeld(std::string_view name) const {
    if (name == "Jump") return keyHeld(Key::Space);
    warnUnknown("button", name);
    return false;
}

bool InputService::buttonPressed(std::string_view name) const {
    if (name == "Jump") return keyPressed(Key::Space);
    warnUnknown("button", name);
    return false;
}

bool InputService::buttonReleased(std::string_view name) const {
    if (name == "Jump") return keyReleased(Key::Space);
    warnUnknown("button", name);
    return false;
}

void InputService::warnUnknown(std::string_view what, std::string_view name) const {
    std::string key = std::string(what) + ":" + std::string(name);
    // emplace succeeds only for a new entry, so a query repeated every frame warns once per kind
    // and name.
    if (warned_.emplace(key, true).second) {
        engineWarning("input: no keyboard " + std::string(what) + " named \"" + std::string(name) +
                      "\"");
    }
}

// ---- virtual layer ----

void InputService::setVirtualButton(std::string_view name, bool down) {
    auto it = virtualButtons_.find(name);
    if (it == virtualButtons_.end())
        it = virtualButtons_.emplace(std::string(name), VirtualButton{}).first;
    VirtualButton& b = it->second;
    // Repeating the current state must not stamp the frame again, or a button set down every frame
    // would read as pressed each time.
    if (b.held == down) return;
    // Edges are frame numbers, so nothing has to clear them: a down stamped in frame 10 reads
    // pressed until the count is 11. Down and up both in frame 10 leave held false while pressed
    // and released both read true.
    b.held = down;
    (down ? b.downFrame : b.upFrame) = Time::frameCount();
}

bool InputService::virtualButtonHeld(std::string_view name) const {
    auto it = virtualButtons_.find(name);
    return it != virtualButtons_.end() && it->second.held;
}

bool InputService::virtualButtonPressed(std::string_view name) const {
    auto it = virtualButtons_.find(name);
    return it != virtualButtons_.end() && it->second.downFrame == Time::frameCount();
}

bool InputService::virtualButtonReleased(std::string_view name) const {
    auto it = virtualButtons_.find(name);
    return it != virtualButtons_.end() && it->second.upFrame == Time::frameCount();
}

void InputService::setVirtualAxis(std::string_view name, float value) {
    auto it = virtualAxes_.find(name);
    if (it == virtualAxes_.end()) it = virtualAxes_.emplace(std::string(name), 0.0f).first;
    it->second = clampUnit(value);
}

float InputService::virtualAxis(std::string_view name) const {
    auto it = virtualAxes_.find(name);
    return it == virtualAxes_.end() ? 0.0f : it->second;
}

void InputService::clearVirtual() {
    // Going through the setter stamps upFrame, so a held button reads as released in this frame.
    // The names already exist, so the map does not grow during the loop.
    for (auto& [name, b] : virtualButtons_)
        setVirtualButton(name, false);
    for (auto& [name, v] : virtualAxes_)
        v = 0;
}

// ---- joystick ----

bool InputService::isJoystickAxis(std::string_view name) {
    return joystickIndex(name) >= 0;
}

bool InputService::setJoystickAxis(std::string_view name, float value) {
    int i = joystickIndex(name);
    if (i < 0) return false;
    joystickHeld_[i] = true;
    joystickHeldValue_[i] = clampUnit(value);
    return true;
}

void InputService::clearJoystickAxes() {
    joystickHeld_[0] = joystickHeld_[1] = false;
}

void InputService::setJoystickDrag(Vec2 axes) {
    joystickDrag_ = {clampUnit(axes.x), clampUnit(axes.y)};
}

float InputService::joystickAxis(std::string_view name) const {
    int i = joystickIndex(name);
    if (i < 0) {
        warnUnknown("joystick axis", name);
        return 0;
    }
    // With Horizontal held at 0.5 and a drag of (-1, 0.25), the axes read 0.5 and 0.25. The drag
    // is stored even under a hold, so Horizontal reads -1 once the hold is cleared.
    return joystickHeld_[i] ? joystickHeldValue_[i] : joystickDrag_[i];
}

} // namespace bf

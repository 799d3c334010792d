/*
 * Turns a held press into a stick deflection and publishes it to the input service. pointerDown
 * stores the grab point, drags are measured from it, and release or cancel publishes zero.
 */
#include "platform/ui/Joystick.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UiService.h"

namespace bf {

void Joystick::describe(Describe<Joystick>& d) {
    d.field("radius", &Joystick::radius)
        .field("deadZone", &Joystick::deadZone)
        .field("axisDeadZone", &Joystick::axisDeadZone)
        .field("interactable", &Joystick::interactable)
        .field("knobColor", &Joystick::knobColor);
}

float Joystick::axis(std::string_view name) {
    return Input::joystickAxis(name);
}

bool Joystick::setAxis(std::string_view name, float v) {
    return Input::service().setJoystickAxis(name, v);
}

void Joystick::deflectTowards(Vec2 p) {
    std::optional<UiPlacement> at = ui().placementOf(object());
    if (!at) return;
    // The stick's reach scales like its rectangle; a non-uniform scale uses the smaller side.
    float reach = radius * std::min(std::abs(at->unitScale.x), std::abs(at->unitScale.y));
    // With zero reach the last deflection stays; dividing by it would give infinities or NaN.
    if (!(reach > 0)) return;
    Vec2 d = (p - grabbedAt_) / reach;
    float len = glm::length(d);
    // Limits the length to 1 and keeps the direction: (3, 4) becomes (0.6, 0.8).
    if (len > 1) d /= len;
    if (len < deadZone) d = {0, 0};
    // Applied per axis after the circle limit: with 0.2, (0.9, 0.15) becomes (0.9, 0).
    if (std::abs(d.x) < axisDeadZone) d.x = 0;
    if (std::abs(d.y) < axisDeadZone) d.y = 0;
    publish(d);
}

void Joystick::publish(Vec2 d) {
    deflection_ = d;
    Input::service().setJoystickDrag(d);
}

void Joystick::pointerDown(Vec2 p) {
    // The finger takes over from any value a script held.
    Input::service().clearJoystickAxes();
    // Must be set first, as deflectTowards measures from it.
    grabbedAt_ = p;
    deflectTowards(p);
}

void Joystick::pointerDrag(Vec2 p) {
    deflectTowards(p);
}
void Joystick::pointerUp(Vec2, bool) {
    publish({0, 0});
}
void Joystick::pointerCancel() {
    publish({0, 0});
}

BF_COMPONENT(Joystick)

} // namespace bf

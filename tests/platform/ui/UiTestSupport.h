/*
 * Builds small UI scenes for tests and plays pointer input into them. The make helpers put
 * canvases, elements and a recording probe into a World and return references for the test to
 * adjust. Events are bound to the probe's operations by name, and what they call is collected as
 * text until take() hands it over. The pointer helpers inject a step through the Input service and
 * run a frame, so the result can be checked as soon as they return.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiService.h"

namespace bf::test {

/// A service that sorts before input, made by a binding in the middle of phase 1.
struct EarlyService : Service {
    int order() const override { return -1000; }
};

/// Records every operation a binding calls, as "op:arg".
class UiProbe : public Component {
  public:
    // Bindings find an operation by the name given here, so these strings must match the ones
    // passed to add(), such as "Value" or "Named".
    static void describe(Describe<UiProbe>& d) {
        d.op("Hit", &UiProbe::Hit)
            .op("Named", &UiProbe::Named)
            .op("Value", &UiProbe::Value)
            .op("Flag", &UiProbe::Flag)
            .op("Count", &UiProbe::Count)
            .op("HoldDown", &UiProbe::HoldDown)
            .op("HoldUp", &UiProbe::HoldUp)
            .op("MakeService", &UiProbe::MakeService);
    }
    void Hit() { calls.push_back("Hit"); }
    void Named(std::string s) { calls.push_back("Named:" + s); }
    void Value(float v) { calls.push_back("Value:" + fmt(v)); }
    void Flag(bool b) { calls.push_back(std::string("Flag:") + (b ? "true" : "false")); }
    void Count(int n) { calls.push_back("Count:" + std::to_string(n)); }
    // HoldDown and HoldUp work the virtual "Throttle" button and leave no entry in calls.
    void HoldDown() { VirtualInput::setButtonDown("Throttle"); }
    void HoldUp() { VirtualInput::setButtonUp("Throttle"); }
    void MakeService() {
        calls.push_back("MakeService");
        world().service<EarlyService>();
    }

    // The exchange leaves an empty list behind, so the next take() returns just the calls made
    // after this one.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
    std::vector<std::string> calls;

  private:
    // "%g" drops trailing zeros, so the expected texts can be written as "Value:3" or "Value:0.5";
    // std::to_string would give "3.000000".
    static std::string fmt(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return buf;
    }
};

/// A canvas at the reference resolution (1920×1080 by default, one pixel per unit).
inline SceneObject& makeCanvas(World& world, const std::string& name = "Canvas") {
    SceneObject& obj = world.createObject(name);
    obj.addComponent<Canvas>();
    return obj;
}

/// An element pinned at its centre: its rectangle is centre ± size/2 in canvas units.
inline SceneObject& makeRect(World& world, SceneObject& parent, const std::string& name,
                             Vec2 centre, Vec2 size) {
    SceneObject& obj = world.createObject(name, &parent);
    UiRect& r = obj.addComponent<UiRect>();
    // With the anchor at the parent's origin and the pivot in the middle, position is the
    // element's centre measured from that origin. Centre {960, 540} and size {1000, 40} cover x
    // 460..1460 and y 520..560. The expected edges in the tests depend on this.
    r.setAnchor({0, 0});
    r.pivot = {0.5f, 0.5f};
    r.position = centre;
    r.size = size;
    return obj;
}

inline Button& makeButton(World& world, SceneObject& parent, const std::string& name, Vec2 centre,
                          Vec2 size, UiProbe& probe) {
    SceneObject& obj = makeRect(world, parent, name, centre, size);
    obj.addComponent<Image>();
    Button& b = obj.addComponent<Button>();
    // The button's name is its argument, so a click on "Go" is recorded as "Named:Go" and several
    // buttons can share a probe.
    b.onClick.add(probe, "Named", Arg::ofText(name));
    return b;
}

inline SceneObject& makePanel(World& world, SceneObject& parent, const std::string& name,
                              Vec2 centre, Vec2 size) {
    SceneObject& obj = makeRect(world, parent, name, centre, size);
    obj.addComponent<Image>();
    return obj;
}

inline UiProbe& makeProbe(World& world) {
    return world.createObject("Probe").addComponent<UiProbe>();
}

/// Pointer steps, each followed by one frame.
inline void pointerDown(World& world, Vec2 p) {
    Input::service().injectPointer(PointerPhase::Down, p.x, p.y);
    world.frame();
}
inline void pointerMove(World& world, Vec2 p) {
    Input::service().injectPointer(PointerPhase::Move, p.x, p.y);
    world.frame();
}
inline void pointerUp(World& world, Vec2 p) {
    Input::service().injectPointer(PointerPhase::Up, p.x, p.y);
    world.frame();
}
// Takes two frames, as the press and the release are each handled in their own.
inline void clickAt(World& world, Vec2 p) {
    pointerDown(world, p);
    pointerUp(world, p);
}

} // namespace bf::test

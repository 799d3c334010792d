// Inputs and platform services of scenario scripts. Pointer commands on UI elements go
// through the UI service's own routing: the script presses where a player would (the
// point the UI service says reaches the element), the frame routes the press, and the
// outcome is judged from what the routing did. A click on an element that cannot take it
// still presses the screen there and still costs its frames, so later lines keep their
// timing whether or not it held.
#include "platform/ads/AdPlatform.h"
#include "platform/ads/SimulatedAdSdk.h"
#include "platform/animation/AnimationController.h"
#include "platform/app/Application.h"
#include "platform/app/scenario/ScenarioPlayer.h"
#include "platform/app/scenario/ScenarioValues.h"
#include "platform/app/scenario/ScenarioWords.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/input/Key.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiService.h"

namespace bf::scenario {

namespace {
double number(const std::string& w) {
    return parseNumber(w).value_or(0);
}

std::string pressHolder(SceneObject* pressed) {
    return pressed ? "the press on " + describeObject(*pressed) : "the press on no control";
}
} // namespace

bool ScenarioPlayer::pointerOnElement(const ScriptLine& line) {
    SceneObject* target = objectOf(line, 0);
    if (!target) return false;
    UiService& ui = world_.service<UiService>();
    InputService& input = world_.service<InputService>();
    const CommandId id = line.command->id;
    const char* what = id == CommandId::Click   ? "click"
                       : id == CommandId::Press ? "press"
                                                : "release";
    const std::string expected = describeObject(*target) + " to take the " + what;

    PressPoint reach = ui.findPressPoint(*target);
    SceneObject* control = reach.ok ? ui.hitTest(reach.point) : nullptr;
    Vec2 point = input.pointerPosition();
    if (reach.ok) {
        point = reach.point;
    } else if (auto rect = ui.screenRect(*target)) {
        point = rect->center(); // whatever lies there gets the press, as for a player
    }
    std::string problem = reach.ok ? "" : describeObject(*target) + " " + reach.problem;

    if (id == CommandId::Release) {
        // The release is the element's only if the press it ends is held by its control.
        if (problem.empty() && !input.pointerHeld()) problem = "no press held";
        if (problem.empty() && ui.pressedObject() != control)
            problem = pressHolder(ui.pressedObject());
        input.injectPointer(PointerPhase::Up, point.x, point.y);
        runFrames(1);
        return expect(line, problem.empty(), expected, problem);
    }

    input.injectPointer(PointerPhase::Down, point.x, point.y);
    if (id == CommandId::Click) input.injectPointer(PointerPhase::Up, point.x, point.y);
    runFrames(1);
    if (problem.empty() && (!control || ui.pressedObject() != control))
        problem = pressHolder(ui.pressedObject());
    if (id == CommandId::Click) {
        // The release clicks only over the control that holds the press.
        if (problem.empty() && ui.hitTest(point) != control) {
            SceneObject* over = ui.hitTest(point);
            problem =
                "the release over " + (over ? describeObject(*over) : std::string("no control"));
        }
        runFrames(1);
    }
    return expect(line, problem.empty(), expected, problem);
}

bool ScenarioPlayer::pointerAt(const ScriptLine& line) {
    PointerPhase phase = PointerPhase::Move;
    if (line.command->id == CommandId::PointerDown) phase = PointerPhase::Down;
    if (line.command->id == CommandId::PointerUp) phase = PointerPhase::Up;
    world_.service<InputService>().injectPointer(phase, static_cast<float>(number(line.words[0])),
                                                 static_cast<float>(number(line.words[1])));
    return true;
}

bool ScenarioPlayer::touchAt(const ScriptLine& line) {
    PointerPhase phase = PointerPhase::Move;
    if (line.command->id == CommandId::TouchDown) phase = PointerPhase::Down;
    if (line.command->id == CommandId::TouchUp) phase = PointerPhase::Up;
    const auto finger = parseWhole(line.words[0]).value_or(0); // checked by the parser
    world_.service<InputService>().injectTouch(static_cast<int>(finger), phase,
                                               static_cast<float>(number(line.words[1])),
                                               static_cast<float>(number(line.words[2])));
    return true;
}

// The screen point of an element or an object where the screen puts it now, so that a
// script plays the same on every screen size: a point across a UI element's rectangle (a
// fraction from its bottom-left corner, the centre by default), or an object's position as
// the main camera sees it.
bool ScenarioPlayer::pointOnTarget(const ScriptLine& line, std::size_t firstWord, Vec2& point) {
    SceneObject* target = objectOf(line, 0);
    if (!target) return false;
    const std::string name(line.command->name);
    const std::size_t fractions = line.words.size() - firstWord - 1;
    if (fractions == 1) return stop(line, name + ": give both FX and FY, or neither");
    if (std::optional<ScreenRect> rect = world_.service<UiService>().screenRect(*target)) {
        Vec2 across{0.5f, 0.5f};
        if (fractions == 2) {
            across = {static_cast<float>(number(line.words[firstWord + 1])),
                      static_cast<float>(number(line.words[firstWord + 2]))};
        }
        point = rect->pointAt(across);
        return true;
    }
    if (fractions == 2) {
        return stop(line, name + ": " + describeObject(*target) +
                              " is not on a canvas; FX FY place a point on a UI element");
    }
    Camera* camera = Camera::main();
    if (!camera) return stop(line, name + ": no main camera sees " + describeObject(*target));
    const Vec3 s = camera->worldToScreenPoint(target->transform().position());
    if (!(s.z > 0))
        return stop(line, name + ": " + describeObject(*target) + " is behind the main camera");
    point = {s.x, s.y};
    return true;
}

bool ScenarioPlayer::pointerOnTarget(const ScriptLine& line) {
    Vec2 point;
    if (!pointOnTarget(line, 0, point)) return false;
    PointerPhase phase = PointerPhase::Move;
    if (line.command->id == CommandId::PointerDownOn) phase = PointerPhase::Down;
    if (line.command->id == CommandId::PointerUpOn) phase = PointerPhase::Up;
    world_.service<InputService>().injectPointer(phase, point.x, point.y);
    return true;
}

bool ScenarioPlayer::touchOnTarget(const ScriptLine& line) {
    Vec2 point;
    if (!pointOnTarget(line, 1, point)) return false;
    PointerPhase phase = PointerPhase::Move;
    if (line.command->id == CommandId::TouchDownOn) phase = PointerPhase::Down;
    if (line.command->id == CommandId::TouchUpOn) phase = PointerPhase::Up;
    const auto finger = parseWhole(line.words[0]).value_or(0); // checked by the parser
    world_.service<InputService>().injectTouch(static_cast<int>(finger), phase, point.x, point.y);
    return true;
}

bool ScenarioPlayer::key(const ScriptLine& line) {
    Key k = keyFromName(line.words[0]);
    if (k == Key::None) return stop(line, "unknown key \"" + line.words[0] + "\"");
    InputService& input = world_.service<InputService>();
    // A tap is down and up before the next frame: that frame sees it down, the one after up.
    if (line.command->id != CommandId::KeyUp) input.injectKeyDown(k);
    if (line.command->id != CommandId::KeyDown) input.injectKeyUp(k);
    return true;
}

bool ScenarioPlayer::axis(const ScriptLine& line) {
    if (!world_.service<InputService>().setJoystickAxis(
            line.words[0], static_cast<float>(number(line.words[1])))) {
        return stop(line,
                    "unknown joystick axis \"" + line.words[0] + "\" (axes: Horizontal, Vertical)");
    }
    return true;
}

bool ScenarioPlayer::network(const ScriptLine& line) {
    const bool on = line.words[0] == "on";
    Application::setNetworkReachable(on);
    // The simulated SDK keeps its own setting: the ad module sits below the application's.
    if (SimulatedAdSdk* sdk = world_.service<AdPlatform>().simulated())
        sdk->setNetworkReachable(on);
    return true;
}

bool ScenarioPlayer::ads(const ScriptLine& line) {
    SimulatedAdSdk* sdk = world_.service<AdPlatform>().simulated();
    if (!sdk) return stop(line, "ads: the simulated ad SDK is not the one in use");
    const std::string& w = line.words[0];
    if (w == "fill" || w == "nofill") sdk->setFill(w == "fill");
    if (w == "reward" || w == "noreward") sdk->setUserWatchesToEnd(w == "reward");
    if (w == "overlay" || w == "nooverlay") sdk->setPlayerCloses(w == "overlay");
    return true;
}

bool ScenarioPlayer::expectAnimBool(const ScriptLine& line) {
    TargetNode node;
    if (!resolve(line, 0, node)) return false;
    AnimationController* controller = nullptr;
    if (node.kind == TargetNode::Kind::Component)
        controller = dynamic_cast<AnimationController*>(node.component);
    if (!controller) {
        std::string error;
        SceneObject* obj = asObject(node, error);
        if (!obj) return stop(line, "target " + line.targets[0].text + ": " + error);
        controller = obj->getComponent<AnimationController>();
        if (!controller) return stop(line, describeObject(*obj) + " has no AnimationController");
    }
    const std::string& param = line.words[1];
    if (!controller->hasBool(param)) {
        return stop(line,
                    describeComponent(*controller) + " has no bool parameter \"" + param + "\"");
    }
    bool want = line.words[2] == "true";
    bool got = controller->getBool(param);
    return expect(line, got == want, param + " " + (want ? "true" : "false"),
                  got ? "true" : "false");
}

bool ScenarioPlayer::expectVolume(const ScriptLine& line) {
    double want = number(line.words[0]);
    double got = AudioListener::volume();
    return expect(line, nearlyEqual(got, want, kValueTolerance), "volume " + formatNumber(want),
                  formatNumber(got));
}

bool ScenarioPlayer::expectInput(const ScriptLine& line) {
    const InputService& input = world_.service<InputService>();
    const std::string& name = line.words[0];
    const std::string& value = line.words[1];
    if (std::optional<bool> want = parseBool(value)) {
        bool got = input.virtualButtonHeld(name);
        auto word = [](bool down) { return down ? "true" : "false"; };
        return expect(line, got == *want, "button " + quoteText(name) + " " + word(*want),
                      word(got));
    }
    double want = number(value);
    double got = input.virtualAxis(name);
    return expect(line, nearlyEqual(got, want, kValueTolerance),
                  "axis " + quoteText(name) + " " + formatNumber(want), formatNumber(got));
}

} // namespace bf::scenario

/*
 * Backs the components that scenario scripts operate on and read back. Each describe() ties the
 * names used in scripts to members, so a line such as "call ScenarioProbe Scale 0.3" ends up in
 * the method of that name. The methods then do one small thing each: change a field, pass a value
 * to a platform service, or write a line to the game log. Scripts check the outcome afterwards
 * through fields, service state or the log text, which makes the exact wording of the messages
 * part of the contract. Calls arrive one at a time, so ServicesProbe holds its ads in members
 * between loading and showing them.
 */
#include "ScenarioFixtures.h"

#include <cstdio>

#include "platform/ads/AdPlatform.h"
#include "platform/ads/SimulatedAdSdk.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"

namespace bf::test {

BF_TYPE_NAME(ProbeStage, "ProbeStage")
BF_TYPE_NAME(IconAsset, "IconAsset")

Ref<ProbeSingleton> ProbeSingleton::instance;

// The strings, not the member names, are what scripts spell, as in "expect-field
// ScenarioProbe.count 1". Renaming a string breaks scripts; renaming only the member does not.
void ScenarioProbe::describe(Describe<ScenarioProbe>& d) {
    d.field("label", &ScenarioProbe::label)
        .field("count", &ScenarioProbe::count)
        .field("speed", &ScenarioProbe::speed)
        .field("flag", &ScenarioProbe::flag)
        .field("offset", &ScenarioProbe::offset)
        .field("tint", &ScenarioProbe::tint)
        .field("turn", &ScenarioProbe::turn)
        .field("other", &ScenarioProbe::other)
        .field("peer", &ScenarioProbe::peer)
        .field("numbers", &ScenarioProbe::numbers)
        .field("stage", &ScenarioProbe::stage)
        .field("stages", &ScenarioProbe::stages)
        .field("icon", &ScenarioProbe::icon)
        .field("frames", &ScenarioProbe::frames)
        .field("spawnable", &ScenarioProbe::spawnable);
    d.op("Bump", &ScenarioProbe::Bump)
        .op("Add", &ScenarioProbe::Add)
        .op("Scale", &ScenarioProbe::Scale)
        .op("Flag", &ScenarioProbe::Flag)
        .op("Say", &ScenarioProbe::Say)
        .op("SetVolume", &ScenarioProbe::SetVolume)
        .op("ReportNetwork", &ScenarioProbe::ReportNetwork)
        .op("ReportAds", &ScenarioProbe::ReportAds)
        .op("LoadScene", &ScenarioProbe::LoadScene);
}

void ScenarioProbe::onFirstFrame() {
    logInfo("probe " + label + " started");
}
void ScenarioProbe::Say(const std::string& text) {
    logInfo(text);
}
void ScenarioProbe::SetVolume(float v) {
    AudioListener::setVolume(v);
}
void ScenarioProbe::LoadScene(const std::string& name) {
    world().scenes().load(name);
}

// Any state other than NotReachable is reported as on, so the kind of connection does not show in
// the log.
void ScenarioProbe::ReportNetwork() {
    logInfo(Application::reachability() == Reachability::NotReachable ? "network off"
                                                                      : "network on");
}

// Puts both simulated answers on one line, for example "fill yes, reward no", so a single log
// expectation can cover the pair.
void ScenarioProbe::ReportAds() {
    SimulatedAdSdk* sdk = simulatedAdSdk();
    logInfo(std::string("fill ") + (sdk->fill() ? "yes" : "no") + ", reward " +
            (sdk->userWatchesToEnd() ? "yes" : "no"));
}

// Logs changes, not held state: a key kept down for ten frames gives one "pressed" line. The press
// and release checks are independent, so a frame that reports both logs the press first.
void InputProbe::onFrame() {
    for (Key k : {Key::A, Key::Space, Key::Escape, Key::Digit7, Key::Left}) {
        std::string name(keyName(k));
        if (Input::keyPressed(k)) logInfo(name + " pressed");
        if (Input::keyReleased(k)) logInfo(name + " released");
    }
    // Shared by the three messages below; each one is logged before the next overwrites it.
    char buf[96];
    Vec2 p = Input::pointerPosition();
    if (Input::pointerPressed()) {
        // Positions are rounded to whole numbers, so a pointer at 960.25 540 is logged as "960
        // 540".
        std::snprintf(buf, sizeof buf, "pointer down %.0f %.0f", p.x, p.y);
        logInfo(buf);
    }
    if (Input::pointerReleased()) {
        std::snprintf(buf, sizeof buf, "pointer up %.0f %.0f", p.x, p.y);
        logInfo(buf);
    }
    // Logged only when it differs from the last frame seen. lastAxis starts at 0, so a resting
    // stick logs nothing, and a move to -0.5 gives a single "axis -0.50" until the value changes
    // again.
    float axis = Input::joystickAxis("Horizontal");
    if (axis != lastAxis) {
        std::snprintf(buf, sizeof buf, "axis %.2f", axis);
        logInfo(buf);
        lastAxis = axis;
    }
}

BF_COMPONENT(ScenarioProbe)
BF_COMPONENT(ProbeSingleton)
BF_COMPONENT(InputProbe)

void LooksProbe::describe(Describe<LooksProbe>& d) {
    d.op("TintOwn", &LooksProbe::TintOwn)
        .op("ScrollShared", &LooksProbe::ScrollShared)
        .op("Hold", &LooksProbe::Hold)
        .op("Let", &LooksProbe::Let)
        .op("Tilt", &LooksProbe::Tilt);
}
void LooksProbe::onEnable() {
    logInfo("looks enabled");
}
void LooksProbe::onDisable() {
    logInfo("looks disabled");
}
// Goes through material(), the renderer's own copy, while ScrollShared changes the asset that
// other renderers may also use. Both need a MeshRenderer on the same object.
void LooksProbe::TintOwn() {
    object().getComponent<MeshRenderer>()->material()->color = Color{0, 1, 0, 1};
}
void LooksProbe::ScrollShared(float x) {
    object().getComponent<MeshRenderer>()->materialAsset.get()->setMainTextureOffset({x, 0});
}
void LooksProbe::Hold(const std::string& button) {
    VirtualInput::setButtonDown(button);
}
void LooksProbe::Let(const std::string& button) {
    VirtualInput::setButtonUp(button);
}
void LooksProbe::Tilt(float value) {
    VirtualInput::setAxis("Throttle", value);
}
BF_COMPONENT(LooksProbe)

namespace {
// Every request carries the keyword; the "npa" extra is present only when personal is false, so
// its absence is what marks a personal request.
AdRequest requestFor(bool personal) {
    AdRequestBuilder b;
    b.addKeyword("game");
    if (!personal) b.addExtra("npa", "1");
    return b.build();
}
} // namespace

void ServicesProbe::describe(Describe<ServicesProbe>& d) {
    d.op("Mix", &ServicesProbe::Mix)
        .op("Consent", &ServicesProbe::Consent)
        .op("InitAds", &ServicesProbe::InitAds)
        .op("LoadBanner", &ServicesProbe::LoadBanner)
        .op("ShowBanner", &ServicesProbe::ShowBanner)
        .op("LoadInterstitial", &ServicesProbe::LoadInterstitial)
        .op("ShowInterstitial", &ServicesProbe::ShowInterstitial)
        .op("Open", &ServicesProbe::Open)
        .op("Quit", &ServicesProbe::Quit);
}
void ServicesProbe::Mix(float decibels) {
    AudioMixer mixer;
    mixer.name = "Probe";
    mixer.setFloat("Music", decibels);
}
void ServicesProbe::Consent(bool agreed) {
    adSdk().setMediationConsent(agreed);
}
void ServicesProbe::InitAds() {
    adSdk().initialize(nullptr);
}
// Each call replaces the banner held before it and starts loading at once. It neither initializes
// the SDK nor sets consent, so the script decides when those happen.
void ServicesProbe::LoadBanner(bool personal) {
    banner_ = adSdk().createBanner("probe-banner", AdSize::smartBanner(), AdPosition::Top);
    banner_->load(requestFor(personal));
}
// Does nothing until LoadBanner has run, which lets a script call it too early without a crash.
void ServicesProbe::ShowBanner() {
    if (banner_) banner_->show();
}
void ServicesProbe::LoadInterstitial(bool personal) {
    interstitial_ = adSdk().createInterstitial("probe-interstitial");
    interstitial_->load(requestFor(personal));
}
void ServicesProbe::ShowInterstitial() {
    if (interstitial_) interstitial_->show();
}
void ServicesProbe::Open(const std::string& address) {
    Application::openUrl(address);
}
void ServicesProbe::Quit() {
    Application::quit();
}
BF_COMPONENT(ServicesProbe)

} // namespace bf::test

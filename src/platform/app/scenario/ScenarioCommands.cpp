/*
 * Holds the scenario language as one constant table, each row tying a command's id and name to the
 * kinds of its words, its usage text and the ScenarioPlayer member that plays it. The word shapes
 * stand first as small arrays, and the rows refer to them by span. Rows are looked up by name for
 * script text and by id for code that already knows the command, both by scanning from the first
 * row. isKeyName() stands apart from the table and judges a key word by itself.
 */
#include "platform/app/scenario/ScenarioCommands.h"

#include "platform/app/scenario/ScenarioPlayer.h"

#include <array>

namespace bf::scenario {

namespace {
using W = WordKind;

// The rows keep spans, which do not own their elements, so these arrays have to live as long as
// the table; at namespace scope they last for the whole program. A shape is shared by commands
// with the same words, as here by scene and expect-scene, so changing one changes every command
// that uses it.
constexpr W kScene[] = {W::SceneName};
constexpr W kFile[] = {W::FilePath};
constexpr W kPrefsInt[] = {W::PrefsKey, W::Int};
constexpr W kPrefsFloat[] = {W::PrefsKey, W::Number};
constexpr W kPrefsKey[] = {W::PrefsKey};
constexpr W kCount[] = {W::Count};
constexpr W kSeconds[] = {W::Seconds};
constexpr W kTarget[] = {W::Target};
constexpr W kPoint[] = {W::Number, W::Number};
constexpr W kTouch[] = {W::Finger, W::Number, W::Number};
// The rows with this shape make the last two words optional, so TARGET alone fits as well as
// TARGET with both numbers. Only trailing words can be left out, which is why the target has to
// come first.
constexpr W kTargetPoint[] = {W::Target, W::Number, W::Number};
constexpr W kTouchTarget[] = {W::Finger, W::Target, W::Number, W::Number};
constexpr W kKey[] = {W::Key};
constexpr W kAxis[] = {W::AxisName, W::Number};
// OpArg says only that an argument may follow: its real kind depends on the operation. The row
// marks it optional, so that a line can name an operation and stop there.
constexpr W kCall[] = {W::Target, W::OpName, W::OpArg};
// Three numbers after a target are a position for move and expect-position but Euler angles for
// expect-rotation; the shape does not tell them apart, only the handler does.
constexpr W kTargetXyz[] = {W::Target, W::Number, W::Number, W::Number};
constexpr W kTargetBool[] = {W::Target, W::Bool};
// FieldValue has no fixed form either: set-field and expect-field parse the word by the type of
// the field the target leads to, which may make it the path of another target.
constexpr W kTargetValue[] = {W::Target, W::FieldValue};
constexpr W kOnOff[] = {W::OnOff};
constexpr W kAds[] = {W::AdsChoice};
constexpr W kText[] = {W::Text};
constexpr W kTextCount[] = {W::Text, W::Count};
constexpr W kTwoTargets[] = {W::Target, W::Target};
constexpr W kAnimBool[] = {W::Target, W::AnimParam, W::Bool};
constexpr W kNumber[] = {W::Number};
constexpr W kTargetText[] = {W::Target, W::Text};
constexpr W kTargetLayer[] = {W::Target, W::Layer};
constexpr W kInput[] = {W::Text, W::InputValue};
constexpr W kSize[] = {W::Count, W::Count};
constexpr W kPlaying[] = {W::Target, W::Bool, W::Text};
constexpr W kMixer[] = {W::Text, W::Text, W::Number};
constexpr W kBool[] = {W::Bool};
constexpr W kAdCount[] = {W::AdKind, W::Count};
constexpr W kAdRequest[] = {W::AdKind, W::AdPersonal};
constexpr W kAdConsent[] = {W::AdConsent};

} // namespace

// The rows name the player's private handlers; the player lets this table see them.
struct CommandTable {
    // Each row follows the member order of CommandSpec, so the two flags at its end go by place: a
    // lone true marks an input that a recording writes, and false, true marks a command counted as
    // passed or failed, as click, press and release are too. Ids may share a handler, which can
    // tell them apart by the line's command id, as prefsExpect() and logExpect() do. The size is
    // left open here, so code that loops over the rows has to stand after their definition.
    static const CommandSpec rows[];
};

using C = CommandId;
using P = ScenarioPlayer;
// clang-format off
const CommandSpec CommandTable::rows[] = {
    {C::Scene,              "scene",                kScene,       0, "NAME",                        &P::scene},
    {C::SceneFile,          "scene-file",           kFile,        0, "PATH",                        &P::sceneFile},
    {C::PrefsInt,           "prefs-int",            kPrefsInt,    0, "KEY V",                       &P::prefsInt},
    {C::PrefsFloat,         "prefs-float",          kPrefsFloat,  0, "KEY V",                       &P::prefsFloat},
    {C::Frames,             "frames",               kCount,       0, "N",                           &P::frames, true},
    {C::Seconds,            "seconds",              kSeconds,     0, "S",                           &P::seconds},
    {C::Click,              "click",                kTarget,      0, "TARGET",                      &P::pointerOnElement, false, true},
    {C::Press,              "press",                kTarget,      0, "TARGET",                      &P::pointerOnElement, false, true},
    {C::Release,            "release",              kTarget,      0, "TARGET",                      &P::pointerOnElement, false, true},
    {C::PointerDown,        "pointer-down",         kPoint,       0, "X Y",                         &P::pointerAt, true},
    {C::PointerMove,        "pointer-move",         kPoint,       0, "X Y",                         &P::pointerAt, true},
    {C::PointerUp,          "pointer-up",           kPoint,       0, "X Y",                         &P::pointerAt, true},
    {C::TouchDown,          "touch-down",           kTouch,       0, "ID X Y",                      &P::touchAt, true},
    {C::TouchMove,          "touch-move",           kTouch,       0, "ID X Y",                      &P::touchAt, true},
    {C::TouchUp,            "touch-up",             kTouch,       0, "ID X Y",                      &P::touchAt, true},
    {C::PointerDownOn,      "pointer-down-on",      kTargetPoint, 2, "TARGET [FX FY]",              &P::pointerOnTarget, true},
    {C::PointerMoveOn,      "pointer-move-on",      kTargetPoint, 2, "TARGET [FX FY]",              &P::pointerOnTarget, true},
    {C::PointerUpOn,        "pointer-up-on",        kTargetPoint, 2, "TARGET [FX FY]",              &P::pointerOnTarget, true},
    {C::TouchDownOn,        "touch-down-on",        kTouchTarget, 2, "ID TARGET [FX FY]",           &P::touchOnTarget, true},
    {C::TouchMoveOn,        "touch-move-on",        kTouchTarget, 2, "ID TARGET [FX FY]",           &P::touchOnTarget, true},
    {C::TouchUpOn,          "touch-up-on",          kTouchTarget, 2, "ID TARGET [FX FY]",           &P::touchOnTarget, true},
    {C::KeyDown,            "key-down",             kKey,         0, "KEY",                         &P::key, true},
    {C::KeyUp,              "key-up",               kKey,         0, "KEY",                         &P::key, true},
    {C::KeyTap,             "key-tap",              kKey,         0, "KEY",                         &P::key},
    {C::Axis,               "axis",                 kAxis,        0, "NAME V",                      &P::axis, true},
    {C::Call,               "call",                 kCall,        1, "TARGET OP [ARG]",             &P::call},
    {C::Move,               "move",                 kTargetXyz,   0, "TARGET X Y Z",                &P::move},
    {C::SetActive,          "set-active",           kTargetBool,  0, "TARGET true/false",           &P::setActive},
    {C::SetField,           "set-field",            kTargetValue, 0, "TARGET VALUE",                &P::setField},
    {C::SetEnabled,         "set-enabled",          kTargetBool,  0, "TARGET true/false",           &P::setEnabled},
    {C::Network,            "network",              kOnOff,       0, "on/off",                      &P::network},
    {C::Ads,                "ads",                  kAds,         0, "fill/nofill/reward/noreward/overlay/nooverlay", &P::ads},
    {C::ExpectActive,       "expect-active",        kTargetBool,  0, "TARGET true/false",           &P::expectActive, false, true},
    {C::ExpectTag,          "expect-tag",           kTargetText,  0, "TARGET TAG",                  &P::expectTag, false, true},
    {C::ExpectLayer,        "expect-layer",         kTargetLayer, 0, "TARGET N",                    &P::expectLayer, false, true},
    {C::ExpectField,        "expect-field",         kTargetValue, 0, "TARGET VALUE",                &P::expectField, false, true},
    {C::ExpectPrefsInt,     "expect-prefs-int",     kPrefsInt,    0, "KEY V",                       &P::prefsExpect, false, true},
    {C::ExpectPrefsFloat,   "expect-prefs-float",   kPrefsFloat,  0, "KEY V",                       &P::prefsExpect, false, true},
    {C::ExpectPrefsMissing, "expect-prefs-missing", kPrefsKey,    0, "KEY",                         &P::prefsExpect, false, true},
    {C::LogMark,            "log-mark",             {},           0, "",                            &P::logMark},
    {C::ExpectLog,          "expect-log",           kText,        0, "TEXT",                        &P::logExpect, false, true},
    {C::ExpectNoLog,        "expect-no-log",        kText,        0, "TEXT",                        &P::logExpect, false, true},
    {C::ExpectLogCount,     "expect-log-count",     kTextCount,   0, "TEXT N",                      &P::logExpect, false, true},
    {C::ExpectPosition,     "expect-position",      kTargetXyz,   0, "TARGET X Y Z",                &P::expectPosition, false, true},
    {C::ExpectRotation,     "expect-rotation",      kTargetXyz,   0, "TARGET X Y Z",                &P::expectRotation, false, true},
    {C::ExpectSame,         "expect-same",          kTwoTargets,  0, "TARGET TARGET",               &P::expectSame, false, true},
    {C::ExpectAnimBool,     "expect-anim-bool",     kAnimBool,    0, "TARGET PARAM true/false",     &P::expectAnimBool, false, true},
    {C::ExpectScene,        "expect-scene",         kScene,       0, "NAME",                        &P::expectScene, false, true},
    {C::ExpectTimescale,    "expect-timescale",     kNumber,      0, "V",                           &P::expectTimescale, false, true},
    {C::ExpectVolume,       "expect-volume",        kNumber,      0, "V",                           &P::expectVolume, false, true},
    {C::ExpectInput,        "expect-input",         kInput,       0, "NAME true/false/V",           &P::expectInput, false, true},
    {C::ExpectPlaying,      "expect-playing",       kPlaying,     1, "TARGET true/false [CLIP]",    &P::expectPlaying, false, true},
    {C::ExpectMixer,        "expect-mixer",         kMixer,       0, "MIXER PARAM V",               &P::expectMixer, false, true},
    {C::ExpectBanner,       "expect-banner",        kBool,        0, "true/false",                  &P::expectBanner, false, true},
    {C::ExpectAdInits,      "expect-ad-inits",      kCount,       0, "N",                           &P::expectAds, false, true},
    {C::ExpectAdRequests,   "expect-ad-requests",   kAdCount,     0, "KIND N",                      &P::expectAds, false, true},
    {C::ExpectAdRequest,    "expect-ad-request",    kAdRequest,   0, "KIND personal/npa",           &P::expectAds, false, true},
    {C::ExpectAdShows,      "expect-ad-shows",      kAdCount,     0, "KIND N",                      &P::expectAds, false, true},
    {C::ExpectAdConsent,    "expect-ad-consent",    kAdConsent,   0, "true/false/unset",            &P::expectAds, false, true},
    {C::ExpectOpened,       "expect-opened",        kText,        0, "ADDRESS",                     &P::expectOpened, false, true},
    {C::ExpectQuit,         "expect-quit",          kBool,        0, "true/false",                  &P::expectQuit, false, true},
    {C::Screen,             "screen",               kSize,        0, "W H",                         &P::screen, true},
    {C::Screenshot,         "screenshot",           kText,        0, "FILE",                        &P::screenshot},
};
// clang-format on

std::span<const CommandSpec> commands() {
    // The array turns into a span of its full length, so a new row shows up here without a count
    // to update. Nothing is copied.
    return CommandTable::rows;
}

// Compares the whole name, case included: click finds its row, while Click and an empty name give
// null. The pointer leads into the table, so the caller must not free it.
const CommandSpec* findCommand(std::string_view name) {
    for (const CommandSpec& c : CommandTable::rows) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

// The first row with the id wins, so an id used twice would hide the later row. A new CommandId
// needs a row of its own, or callers asking for it get the first row, scene, in its place.
const CommandSpec& command(CommandId id) {
    for (const CommandSpec& c : CommandTable::rows) {
        if (c.id == id) return c;
    }
    return CommandTable::rows[0]; // unreachable: every id is in the table (checked by the tests)
}

// Accepts one upper-case letter, one digit or one of six names, all matched with case: A, 7 and
// Escape pass, while a, 10, escape and an empty word do not.
bool isKeyName(std::string_view name) {
    static constexpr std::array<std::string_view, 6> kNamed = {"Escape", "Space", "Left",
                                                               "Right",  "Up",    "Down"};
    // A one-character word is settled here, since none of the names is that short. An empty word
    // goes on to the loop, matches nothing and ends as false, so name[0] is never read from it.
    if (name.size() == 1) {
        char c = name[0];
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }
    for (std::string_view n : kNamed) {
        if (n == name) return true;
    }
    return false;
}

} // namespace bf::scenario

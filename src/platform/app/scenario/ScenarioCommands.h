#pragma once
// The scenario language's vocabulary: every command, the words it takes, what kind each
// word is and the player's handler for it. The parser checks scripts against this table, the
// player runs each line through its row's handler, and the recorder writes lines from it, so
// a command is named, shaped and carried out from one place.
#include <span>
#include <string_view>

namespace bf::scenario {

class ScenarioPlayer;
struct ScriptLine;

/// Carries out one line; false stops play (the line could not be carried out).
using LineHandler = bool (ScenarioPlayer::*)(const ScriptLine&);

enum class CommandId {
    Scene,
    SceneFile,
    PrefsInt,
    PrefsFloat,
    Frames,
    Seconds,
    Click,
    Press,
    Release,
    PointerDown,
    PointerMove,
    PointerUp,
    TouchDown,
    TouchMove,
    TouchUp,
    PointerDownOn,
    PointerMoveOn,
    PointerUpOn,
    TouchDownOn,
    TouchMoveOn,
    TouchUpOn,
    KeyDown,
    KeyUp,
    KeyTap,
    Axis,
    Call,
    Move,
    SetActive,
    SetField,
    SetEnabled,
    Network,
    Ads,
    ExpectActive,
    ExpectTag,
    ExpectLayer,
    ExpectField,
    ExpectPrefsInt,
    ExpectPrefsFloat,
    ExpectPrefsMissing,
    LogMark,
    ExpectLog,
    ExpectNoLog,
    ExpectLogCount,
    ExpectPosition,
    ExpectRotation,
    ExpectSame,
    ExpectAnimBool,
    ExpectScene,
    ExpectTimescale,
    ExpectVolume,
    ExpectInput,
    ExpectPlaying,
    ExpectMixer,
    ExpectBanner,
    ExpectAdInits,
    ExpectAdRequests,
    ExpectAdRequest,
    ExpectAdShows,
    ExpectAdConsent,
    ExpectOpened,
    ExpectQuit,
    Screen,
    Screenshot,
};

/// What one word of a command must be.
enum class WordKind {
    Target,     // a target path: Type.field..., Type, or /Object/Path
    SceneName,  // a plain scene name (content/NAME.scene.json)
    FilePath,   // a scene file path
    PrefsKey,   // any text
    Int,        // a whole number
    Count,      // a whole number, zero or more
    Finger,     // a touch's finger id: a whole number from 0 that fits an int
    Number,     // any finite number
    Seconds,    // a finite number, zero or more
    Bool,       // true / false
    OnOff,      // on / off
    AdsChoice,  // fill / nofill / reward / noreward / overlay / nooverlay
    Key,        // a key name (see keyNames())
    AxisName,   // a joystick axis name
    OpName,     // a registered operation name
    OpArg,      // an operation argument; its kind is the operation's
    FieldValue, // a field value; its kind is the field's
    Text,       // any text (log lines)
    AnimParam,  // an animation controller parameter name
    Layer,      // a layer number, 0 to 31
    InputValue, // true / false for a virtual button, a number for a virtual axis
    AdKind,     // banner / interstitial / rewarded
    AdPersonal, // personal / npa: what an ad request asks for
    AdConsent,  // true / false / unset: the flag handed to the mediated network
};

struct CommandSpec {
    CommandId id;
    std::string_view name;
    std::span<const WordKind> words;
    int optionalWords = 0;  // trailing words that may be left out
    std::string_view usage; // the words as a reader sees them, for messages
    LineHandler play = nullptr;
    bool input = false;       // a player input: what a recording writes
    bool expectation = false; // counts as passed or failed
};

/// Every command of the language, in the order the reference lists them.
std::span<const CommandSpec> commands();
/// The command with this name, or null.
const CommandSpec* findCommand(std::string_view name);
/// The command with this id (every id has one).
const CommandSpec& command(CommandId id);

/// Key names scripts may use: A–Z, 0–9, Escape, Space, Left, Right, Up, Down.
bool isKeyName(std::string_view name);

} // namespace bf::scenario

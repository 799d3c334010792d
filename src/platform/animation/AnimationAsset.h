#pragma once
// Animation controller assets (content/animation/NAME.anim.json): bool parameters, states
// with lengths, keyframed clips and transitions, state listeners and an IK rig. An asset is
// read-only once parsed and shared by every controller that names it.
//
// {
//   "format": 1,
//   "parameters": { "IsFade": false },
//   "entry": "Idle",
//   "states": [
//     { "name": "Idle", "length": 1, "loop": true,
//       "transitions": [ { "to": "Fade", "when": { "IsFade": true } } ] },
//     { "name": "Fade", "length": 1, "listeners": [ "stateMachineBehavior" ],
//       "clip": [ { "target": "", "property": "groupAlpha", "keys": [[0, 0], [0.5, 1], [1, 0]] } ],
//       "transitions": [ { "to": "Idle", "atEnd": true } ] } ],
//   "rig": { "leftHand": ["LeftArm", "LeftForeArm", "LeftHand"] }
// }
// "entry" defaults to the first state. A transition fires when all its "when" conditions
// hold and, with "atEnd" (= "exitTime": 1) or "exitTime" (a fraction of the length), once
// the time spent in the state reaches that point; in a looping state that time is not
// wrapped, so an end transition fires after the first run. The first transition that holds
// wins; at most one fires per frame. Clip keys are [time, value], sampled linearly ("step":
// true holds each value); a looping state's clip wraps, another's holds its last key.
// Unknown keys, names and types are errors, reported with their JSON path.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bf {

/// What a clip track writes.
enum class AnimProperty {
    Position,   // local position of the target object
    Rotation,   // local rotation, Euler degrees
    Scale,      // local scale
    Color,      // colour of the target's Image, Text or SpriteRenderer
    Alpha,      // alpha of that colour alone
    GroupAlpha, // alpha of the target's FadeGroup
    Field       // "Type.field": a float or colour field of a component type
};

/// Values per key of a property (Field is decided when the track is bound).
int propertyWidth(AnimProperty p);

/// One animated property of one object: keys sampled linearly (or held, when stepped).
struct AnimTrack {
    std::string target; // "" the controller's object, "A/B" a child path, "Name" any descendant
    AnimProperty property = AnimProperty::Position;
    std::string componentType; // Field only
    std::string field;         // Field only
    bool step = false;
    int width = 1;
    std::vector<float> times;  // non-decreasing
    std::vector<float> values; // width values per key

    /// Writes the value at `t` seconds into out[0..width).
    void sample(float t, float* out) const;
};

struct AnimCondition {
    int parameter = 0;
    bool value = true;
};

/// Leaves a state when every condition holds and, if it has one, the exit time is reached.
struct AnimTransition {
    int to = 0;
    std::vector<AnimCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1; // fraction of the state's length; 1 is its end
};

struct AnimState {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimTrack> clip;
    std::vector<AnimTransition> transitions;
    std::vector<std::string> listeners; // registered state listener type names
};

struct AnimParameter {
    std::string name;
    bool defaultValue = false;
};

/// The four IK goals.
enum class IkGoal { LeftHand, RightHand, LeftFoot, RightFoot };
inline constexpr int kIkGoalCount = 4;
/// "leftHand", "rightHand", "leftFoot", "rightFoot": the names used in assets.
const char* ikGoalName(IkGoal goal);

/// Bone object names of one limb: upper (shoulder/hip), lower (elbow/knee), end (hand/foot).
struct AnimLimb {
    bool present = false;
    std::string upper;
    std::string lower;
    std::string end;
};

class AnimationAsset {
  public:
    std::string name;
    std::string file;
    std::vector<AnimParameter> parameters;
    std::vector<AnimState> states;
    int entry = 0;
    std::array<AnimLimb, kIkGoalCount> rig;

    /// Index of a parameter, or -1.
    int findParameter(std::string_view n) const;
    /// Index of a state, or -1.
    int findState(std::string_view n) const;

    /// Parses an asset. On failure returns null and `error` is "FILE: PATH: what is wrong".
    static std::shared_ptr<const AnimationAsset> parse(const std::string& text,
                                                       const std::string& file,
                                                       const std::string& name, std::string& error);
    /// Reads and parses a file; a missing file is an error too.
    static std::shared_ptr<const AnimationAsset>
    loadFile(const std::string& path, const std::string& name, std::string& error);
};

} // namespace bf

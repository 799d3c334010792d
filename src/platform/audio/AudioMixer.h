#pragma once
// A mixer asset, content/audio/NAME.mixer.json: named groups that sources are routed to,
// and exposed float parameters (decibels) that drive group volumes:
//
//   { "format": 1,
//     "parameters": [ { "name": "Music", "default": 0, "min": -80, "max": 20 } ],
//     "groups": [ { "name": "Master" },
//                 { "name": "Music", "parent": "Master", "volume": "Music" },
//                 { "name": "Effects", "parent": "Master", "volume": -6 } ] }
//
// A group's "volume" is a fixed level in decibels or the name of the parameter that sets
// it; parents are listed before their children. A group's gain is the product of its own
// and its ancestors'. At -80 dB and below a group is silent.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/TypeRegistry.h"

namespace bf {

inline constexpr float kSilentDecibels = -80.0f;

/// Linear gain of a level in decibels (0 at kSilentDecibels and below).
float decibelsToGain(float db);

/// One mixer as loaded, with the current values of its parameters.
class MixerState {
  public:
    struct Parameter {
        std::string name;
        float value = 0;
        float defaultValue = 0;
        float min = kSilentDecibels;
        float max = 20;
    };
    struct Group {
        std::string name;
        int parent = -1;    // index into groups, or -1
        float decibels = 0; // used when parameter < 0
        int parameter = -1; // index into parameters, or -1
    };

    /// Reads a mixer description; false with one line "PATH: what is wrong" on bad input.
    static bool parse(std::string_view jsonText, MixerState& out, std::string& error);

    /// Index of the group with this name, or -1.
    int findGroup(std::string_view name) const;
    /// Index of the parameter with this name, or -1.
    int findParameter(std::string_view name) const;
    /// Linear gain of a group, its ancestors included.
    float groupGain(int group) const;

    std::string name;
    std::vector<Parameter> parameters;
    std::vector<Group> groups;

  private:
    static bool parseMixer(const Json& j, MixerState& out, std::string& error);
};

/// A mixer asset named in a scene (the file's name without ".mixer.json"). Parameter values
/// live in the current world and are shared by every handle to the same mixer.
struct AudioMixer : AssetName {
    /// Scene-load check: the mixer file exists and is valid.
    static bool check(const std::string& name, std::string& error);
    /// Sets an exposed parameter, clamped to its range. False (with one engine error line per
    /// distinct problem) when the mixer or the parameter is unknown or the value is NaN.
    bool setFloat(std::string_view parameter, float value) const;
    /// Reads an exposed parameter into `value`; false when the mixer or parameter is unknown.
    bool getFloat(std::string_view parameter, float& value) const;
    /// Puts a parameter back to its default; false when unknown.
    bool clearFloat(std::string_view parameter) const;
};

/// A group of a mixer, named "MIXER/GROUP" (the mixer's name, a slash, the group's name).
/// Empty routes straight to the listener.
struct AudioGroup : AssetName {
    /// Scene-load check: the mixer exists and has the group.
    static bool check(const std::string& name, std::string& error);
    /// Linear gain of the group now; 1 when empty, 0 (with one engine error) when unknown.
    float gain() const;
    /// The mixer and group index a full name stands for; false with the reason otherwise.
    static bool resolve(const std::string& full, const MixerState*& mixer, int& index,
                        std::string& error);
};

} // namespace bf

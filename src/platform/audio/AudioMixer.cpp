/*
 * Turns a JSON mixer description into parameters and a tree of groups, works out a group's gain,
 * and lets callers change parameters by name. Parsing stores links as indices: a group refers to
 * its parent, and perhaps to a parameter, by position, so neither list may be reordered
 * afterwards. The handles look the mixer state up by name through the audio service. A value
 * written by setFloat lands in that state, where groupGain reads it on its next walk.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"

namespace bf {

BF_TYPE_NAME(AudioMixer, "AudioMixer")
BF_TYPE_NAME(AudioGroup, "AudioGroup")

namespace {

using JsonValue = nlohmann::json;

// The message in decibels() spells these two limits out as text, so change them together.
constexpr float kLowestDecibels = -200.0f;
constexpr float kHighestDecibels = 40.0f;

// Refuses a misspelt key instead of ignoring it: "vol" in the second group gives "groups[1].vol:
// unknown name". It also proves that j is an object, so the parsers call it before they look
// anything up.
bool onlyKeys(const JsonValue& j, const std::string& path, std::initializer_list<const char*> keys,
              std::string& error) {
    if (!j.is_object()) {
        error = path + ": expected an object";
        return false;
    }
    const std::set<std::string> allowed(keys.begin(), keys.end());
    for (const auto& [k, v] : j.items()) {
        if (!allowed.count(k)) {
            error = path + "." + k + ": unknown name";
            return false;
        }
    }
    return true;
}

// The type is tested before get<std::string>(), which throws on other types. A slash is refused
// because splitGroup takes the text after the last slash as the group name.
bool plainName(const JsonValue& j, const std::string& path, std::string& out, std::string& error) {
    auto it = j.find("name");
    if (it == j.end() || !it->is_string() || it->get<std::string>().empty() ||
        it->get<std::string>().find('/') != std::string::npos) {
        error = path + ".name: expected a non-empty name without '/'";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// A missing key succeeds and leaves `out` as it was, so the caller's initial value serves as the
// default. Both limits are themselves accepted.
bool decibels(const JsonValue& j, const std::string& key, const std::string& path, float& out,
              std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number() || !(it->get<double>() >= kLowestDecibels) ||
        !(it->get<double>() <= kHighestDecibels)) {
        error = path + "." + key + ": expected decibels between -200 and 40";
        return false;
    }
    out = it->get<float>();
    return true;
}

bool parseParameter(const JsonValue& j, const std::string& path, MixerState& m,
                    std::string& error) {
    MixerState::Parameter p;
    if (!onlyKeys(j, path, {"name", "default", "min", "max"}, error) ||
        !plainName(j, path, p.name, error) || !decibels(j, "min", path, p.min, error) ||
        !decibels(j, "max", path, p.max, error) ||
        !decibels(j, "default", path, p.defaultValue, error))
        return false;
    // Groups refer to parameters by name, so a second one with the same name could never be
    // reached.
    if (m.findParameter(p.name) >= 0) {
        error = path + ".name: parameter \"" + p.name + "\" is listed twice";
        return false;
    }
    // Checked after all three are read, since a missing one keeps its initial value and must still
    // fit the others. With min -80 and max 0, a default of 5 is refused.
    if (!(p.min <= p.defaultValue && p.defaultValue <= p.max)) {
        error = path + ": needs min <= default <= max";
        return false;
    }
    p.value = p.defaultValue;
    m.parameters.push_back(p);
    return true;
}

bool parseGroup(const JsonValue& j, const std::string& path, MixerState& m, std::string& error) {
    MixerState::Group g;
    if (!onlyKeys(j, path, {"name", "parent", "volume"}, error) ||
        !plainName(j, path, g.name, error))
        return false;
    if (m.findGroup(g.name) >= 0) {
        error = path + ".name: group \"" + g.name + "\" is listed twice";
        return false;
    }
    if (auto it = j.find("parent"); it != j.end()) {
        // The group itself is not in the list yet, so it cannot be its own parent, and a parent's
        // index is always lower than its child's. groupGain relies on this to finish.
        g.parent = it->is_string() ? m.findGroup(it->get<std::string>()) : -1;
        if (g.parent < 0) {
            error = path + ".parent: expected the name of a group listed before this one";
            return false;
        }
    }
    // A string ties the volume to a parameter, whose current value is read whenever the gain is
    // worked out; a number is a fixed level. With no volume the group keeps its initial decibels.
    if (auto it = j.find("volume"); it != j.end() && it->is_string()) {
        g.parameter = m.findParameter(it->get<std::string>());
        if (g.parameter < 0) {
            error = path + ".volume: no parameter \"" + it->get<std::string>() + "\"";
            return false;
        }
    } else if (!decibels(j, "volume", path, g.decibels, error)) {
        return false;
    }
    m.groups.push_back(g);
    return true;
}

} // namespace

// Decibels to linear gain: -20 gives 10^(-20/20) = 0.1 when that lies above the silent limit. At
// or below the limit the gain is exactly 0, and the negated test sends NaN there too.
float decibelsToGain(float db) {
    if (!(db > kSilentDecibels)) return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

bool MixerState::parse(std::string_view jsonText, MixerState& out, std::string& error) {
    JsonValue j;
    if (!json::parseText(jsonText, j, error)) return false;
    return json::guarded(error, [&] { return parseMixer(j, out, error); });
}

bool MixerState::parseMixer(const nlohmann::json& j, MixerState& out, std::string& error) {
    if (!onlyKeys(j, "mixer", {"format", "parameters", "groups"}, error)) return false;
    if (!j.contains("format") || j["format"] != 1) {
        error = "format: missing (expected 1)";
        return false;
    }
    // Filled locally and moved to `out` only at the end, so a failed parse leaves the caller's
    // state untouched.
    MixerState m;
    // Parameters are read first, whatever their order in the text, because parseGroup looks up
    // volume names among those already stored.
    for (const char* list : {"parameters", "groups"}) {
        auto it = j.find(list);
        if (it == j.end()) continue;
        if (!it->is_array()) {
            error = std::string(list) + ": expected a list";
            return false;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            const std::string path = std::string(list) + "[" + std::to_string(i) + "]";
            const bool ok = list[0] == 'p' ? parseParameter((*it)[i], path, m, error)
                                           : parseGroup((*it)[i], path, m, error);
            if (!ok) return false;
        }
    }
    if (m.groups.empty()) {
        error = "groups: a mixer needs at least one group";
        return false;
    }
    out = std::move(m);
    return true;
}

// Exact match, with -1 for none. The parser refuses duplicates, so in a parsed mixer the first
// match is the only one.
int MixerState::findGroup(std::string_view n) const {
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].name == n) return static_cast<int>(i);
    }
    return -1;
}

int MixerState::findParameter(std::string_view n) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == n) return static_cast<int>(i);
    }
    return -1;
}

float MixerState::groupGain(int group) const {
    float gain = 1.0f;
    // Parents come before children in the list, so the walk always ends.
    for (int g = group; g >= 0 && g < static_cast<int>(groups.size()); g = groups[g].parent) {
        const Group& grp = groups[static_cast<std::size_t>(g)];
        gain *= decibelsToGain(grp.parameter >= 0
                                   ? parameters[static_cast<std::size_t>(grp.parameter)].value
                                   : grp.decibels);
    }
    return gain;
}

// ---- handles ----

bool AudioMixer::check(const std::string& name, std::string& error) {
    return audio().mixer(name, &error) != nullptr;
}

bool AudioMixer::setFloat(std::string_view parameter, float value) const {
    if (name.empty()) {
        audio().reportOnce("audio mixer: none set, cannot set \"" + std::string(parameter) + "\"");
        return false;
    }
    MixerState* m = audio().mixer(name);
    const int p = m ? m->findParameter(parameter) : -1;
    // NaN has to be stopped here because std::clamp would let it through into the stored value.
    if (p < 0 || std::isnan(value)) {
        if (m) {
            audio().reportOnce(
                "audio mixer \"" + name + "\": cannot set \"" + std::string(parameter) + "\"" +
                (p < 0 ? ": no such parameter" : " to a value that is not a number"));
        }
        return false;
    }
    MixerState::Parameter& par = m->parameters[static_cast<std::size_t>(p)];
    // An out-of-range value is limited and still counts as success, so getFloat may return
    // something other than what was set.
    par.value = std::clamp(value, par.min, par.max);
    return true;
}

// On failure `value` is left unchanged, so test the result before using it.
bool AudioMixer::getFloat(std::string_view parameter, float& value) const {
    MixerState* m = audio().mixer(name);
    const int p = m ? m->findParameter(parameter) : -1;
    if (p < 0) return false;
    value = m->parameters[static_cast<std::size_t>(p)].value;
    return true;
}

bool AudioMixer::clearFloat(std::string_view parameter) const {
    MixerState* m = audio().mixer(name);
    const int p = m ? m->findParameter(parameter) : -1;
    if (p < 0) return false;
    MixerState::Parameter& par = m->parameters[static_cast<std::size_t>(p)];
    // No clamp is needed, as parsing accepted the default only within min and max.
    par.value = par.defaultValue;
    return true;
}

namespace {
// Splits at the last slash, so mixer names may contain folders: "music/main/Drums" gives
// "music/main" and "Drums". "Drums", "/Drums" and "main/" are refused.
bool splitGroup(const std::string& full, std::string& mixer, std::string& group) {
    const std::size_t slash = full.rfind('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == full.size()) return false;
    mixer = full.substr(0, slash);
    group = full.substr(slash + 1);
    return true;
}
} // namespace

bool AudioGroup::check(const std::string& full, std::string& error) {
    std::string mixerName, group;
    if (!splitGroup(full, mixerName, group)) {
        error = "audio group \"" + full + "\": expected MIXER/GROUP";
        return false;
    }
    MixerState* m = audio().mixer(mixerName, &error);
    if (!m) return false;
    if (m->findGroup(group) < 0) {
        error = "audio mixer \"" + mixerName + "\" has no group \"" + group + "\"";
        return false;
    }
    return true;
}

float AudioGroup::gain() const {
    // Without a group the sound passes at full gain.
    return name.empty() ? 1.0f : audio().groupGain(name);
}

bool AudioGroup::resolve(const std::string& full, const MixerState*& mixer, int& index,
                         std::string& error) {
    // This proves that the name splits and that both mixer and group exist, which is why the
    // lookups below go untested. On failure `mixer` and `index` are not written.
    if (!check(full, error)) return false;
    std::string mixerName, group;
    splitGroup(full, mixerName, group);
    mixer = audio().mixer(mixerName);
    index = mixer->findGroup(group);
    return true;
}

} // namespace bf

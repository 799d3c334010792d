/*
 * Turns a JSON description of an animation state machine into an AnimationAsset, and samples its
 * key tracks. parse() reads the text and hands the document to parseDocument(), which fills
 * parameters, then states, then the rig and last the entry state. That order matters, because
 * transitions and the entry are stored as indices found by name in the lists filled before them.
 * One Parser travels through all the steps and keeps the first error; a failed document gives a
 * null pointer, so a half-filled asset does not get out.
 */
#include "platform/animation/AnimationAsset.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/animation/StateListener.h"
#include "platform/core/JsonText.h"

namespace bf {

namespace {

using Json = nlohmann::json;

// Collects the first error with its JSON path; every check returns false after a failure.
struct Parser {
    // Put in front of each message, which then reads like "file: states[1].clip[0].keys: expected
    // a list of keys [time, value]".
    std::string file;
    std::string error;

    // Returns false so that a check can report and leave in one statement. Later calls do not
    // overwrite the first message.
    bool fail(const std::string& path, const std::string& what) {
        if (error.empty()) error = file + ": " + (path.empty() ? "" : path + ": ") + what;
        return false;
    }

    // Catches misspelt keys, which would otherwise be silently ignored. The value has to be an
    // object, since key() throws on the iterator of anything else; callers check that first.
    bool onlyKeys(const Json& j, const std::string& path, std::initializer_list<const char*> keys) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known =
                std::any_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; });
            if (!known) return fail(path, "unknown key \"" + it.key() + "\"");
        }
        return true;
    }

    // Whole numbers pass as well as fractions. On failure out keeps its old value, so an optional
    // setting stays at its default.
    bool number(const Json& j, const std::string& path, float& out) {
        if (!j.is_number()) return fail(path, "expected a number");
        out = j.get<float>();
        return true;
    }

    bool boolean(const Json& j, const std::string& path, bool& out) {
        if (!j.is_boolean()) return fail(path, "expected true or false");
        out = j.get<bool>();
        return true;
    }

    bool text(const Json& j, const std::string& path, std::string& out) {
        if (!j.is_string()) return fail(path, "expected a text");
        out = j.get<std::string>();
        return true;
    }
};

// Together with dot() this builds the path shown in errors: at("states", 2) gives "states[2]", and
// dot() on that with "name" gives "states[2].name".
std::string at(const std::string& path, std::size_t i) {
    return path + "[" + std::to_string(i) + "]";
}
std::string dot(const std::string& path, const char* key) {
    return path.empty() ? std::string(key) : path + "." + key;
}

// Sets the property and its width, which parseKeyValue() needs to check the keys. A name outside
// the fixed list must have the form Type.field; whether such a type and field exist is not checked
// here.
bool parseProperty(Parser& p, const Json& j, const std::string& path, AnimTrack& t) {
    std::string name;
    if (!p.text(j, path, name)) return false;
    static const std::pair<const char*, AnimProperty> kNames[] = {
        {"position", AnimProperty::Position}, {"rotation", AnimProperty::Rotation},
        {"scale", AnimProperty::Scale},       {"color", AnimProperty::Color},
        {"alpha", AnimProperty::Alpha},       {"groupAlpha", AnimProperty::GroupAlpha}};
    for (const auto& [n, prop] : kNames) {
        if (name == n) {
            t.property = prop;
            t.width = propertyWidth(prop);
            return true;
        }
    }
    // Exactly one dot with text on both sides is accepted: "A.b" splits into "A" and "b", while
    // ".b", "A." and "A.b.c" are refused.
    std::size_t sep = name.find('.');
    if (sep == std::string::npos || sep == 0 || sep + 1 == name.size() ||
        name.find('.', sep + 1) != std::string::npos) {
        return p.fail(path, "unknown property \"" + name +
                                "\" (position, rotation, scale, color, alpha, groupAlpha or "
                                "Type.field)");
    }
    t.property = AnimProperty::Field;
    t.componentType = name.substr(0, sep);
    t.field = name.substr(sep + 1);
    t.width = 0; // taken from the first key
    return true;
}

// Appends one key's numbers to the flat values list, so key k starts at k * width. A single number
// and a list of one number mean the same.
bool parseKeyValue(Parser& p, const Json& v, const std::string& path, AnimTrack& t) {
    std::vector<float> vals;
    if (v.is_number()) {
        vals.push_back(v.get<float>());
    } else if (v.is_array()) {
        for (std::size_t i = 0; i < v.size(); ++i) {
            float f = 0;
            if (!p.number(v[i], at(path, i), f)) return false;
            vals.push_back(f);
        }
    } else {
        return p.fail(path, "expected a number or a list of numbers");
    }
    int n = static_cast<int>(vals.size());
    // Only the built-in color property may leave out its fourth number; a field track holding a
    // colour has to give all four.
    if (t.property == AnimProperty::Color && n == 3) {
        vals.push_back(1.0f); // an opaque colour
        n = 4;
    }
    // The first key of a field track fixes the width for the rest. After a first value of 0.5 the
    // width is 1, and a later [1, 0, 0, 1] fails with "expected 1 number".
    if (t.width == 0) {
        if (n != 1 && n != 4) return p.fail(path, "a field track takes 1 number or a colour of 4");
        t.width = n;
    }
    if (n != t.width) {
        return p.fail(path, "expected " + std::to_string(t.width) +
                                (t.width == 1 ? " number" : " numbers"));
    }
    t.values.insert(t.values.end(), vals.begin(), vals.end());
    return true;
}

bool parseTrack(Parser& p, const Json& j, const std::string& path, AnimTrack& t) {
    if (!j.is_object()) return p.fail(path, "expected an object");
    if (!p.onlyKeys(j, path, {"target", "property", "keys", "step"})) return false;
    if (j.contains("target") && !p.text(j["target"], dot(path, "target"), t.target)) return false;
    if (!j.contains("property")) return p.fail(path, "missing \"property\"");
    // Has to come before the keys, whose values are checked against the property and width set
    // here.
    if (!parseProperty(p, j["property"], dot(path, "property"), t)) return false;
    if (j.contains("step") && !p.boolean(j["step"], dot(path, "step"), t.step)) return false;
    const std::string kp = dot(path, "keys");
    // An empty list is refused because sample() needs at least one key to read from.
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) {
        return p.fail(kp, "expected a list of keys [time, value]");
    }
    const Json& keys = j["keys"];
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Json& k = keys[i];
        if (!k.is_array() || k.size() != 2) return p.fail(at(kp, i), "expected [time, value]");
        float time = 0;
        if (!p.number(k[0], at(kp, i) + "[0]", time)) return false;
        if (time < 0) return p.fail(at(kp, i) + "[0]", "a key time must not be negative");
        // Equal times are allowed and make a jump: with keys at 0, 1, 1 and 2, sampling at exactly
        // 1 gives the second of the two equal keys. Sorted times are also what the binary search
        // in sample() depends on.
        if (!t.times.empty() && time < t.times.back()) {
            return p.fail(at(kp, i) + "[0]", "key times must not go backwards");
        }
        t.times.push_back(time);
        if (!parseKeyValue(p, k[1], at(kp, i) + "[1]", t)) return false;
    }
    return true;
}

// Stores each condition as an index into a.parameters, so the parameters must have been read
// already.
bool parseConditions(Parser& p, const Json& j, const std::string& path, const AnimationAsset& a,
                     AnimTransition& tr) {
    if (!j.is_object()) return p.fail(path, "expected an object of parameter: true/false");
    for (auto it = j.begin(); it != j.end(); ++it) {
        int idx = a.findParameter(it.key());
        if (idx < 0)
            return p.fail(dot(path, it.key().c_str()), "no parameter \"" + it.key() + "\"");
        AnimCondition c;
        c.parameter = idx;
        if (!p.boolean(it.value(), dot(path, it.key().c_str()), c.value)) return false;
        tr.conditions.push_back(c);
    }
    return true;
}

bool parseTransition(Parser& p, const Json& j, const std::string& path, const AnimationAsset& a,
                     AnimTransition& tr) {
    if (!j.is_object()) return p.fail(path, "expected an object");
    if (!p.onlyKeys(j, path, {"to", "when", "atEnd", "exitTime"})) return false;
    std::string to;
    if (!j.contains("to")) return p.fail(path, "missing \"to\"");
    if (!p.text(j["to"], dot(path, "to"), to)) return false;
    // An index into a.states, which by now holds the names of all states, including those whose
    // bodies are still to be read.
    tr.to = a.findState(to);
    if (tr.to < 0) return p.fail(dot(path, "to"), "no state named \"" + to + "\"");
    if (j.contains("when") && !parseConditions(p, j["when"], dot(path, "when"), a, tr))
        return false;
    bool atEnd = false;
    if (j.contains("atEnd") && !p.boolean(j["atEnd"], dot(path, "atEnd"), atEnd)) return false;
    if (j.contains("exitTime")) {
        // Only a true atEnd conflicts; "atEnd": false beside an exitTime is accepted.
        if (atEnd) return p.fail(path, "use either \"atEnd\" or \"exitTime\"");
        if (!p.number(j["exitTime"], dot(path, "exitTime"), tr.exitTime)) return false;
        if (tr.exitTime < 0) return p.fail(dot(path, "exitTime"), "must not be negative");
        tr.hasExitTime = true;
    } else if (atEnd) {
        tr.hasExitTime = true;
        // atEnd is short for an exitTime of 1, so the two are the same once loaded.
        tr.exitTime = 1;
    }
    // Without either it would hold in every frame and the machine would never settle.
    if (!tr.hasExitTime && tr.conditions.empty()) {
        return p.fail(path, "a transition needs \"when\" conditions, \"atEnd\" or \"exitTime\"");
    }
    return true;
}

// Reads everything but the name, which the first pass of parseStates() has already stored and
// checked.
bool parseStateBody(Parser& p, const Json& j, const std::string& path, const AnimationAsset& a,
                    AnimState& s) {
    if (j.contains("length")) {
        if (!p.number(j["length"], dot(path, "length"), s.length)) return false;
        if (s.length < 0) return p.fail(dot(path, "length"), "must not be negative");
    }
    if (j.contains("loop") && !p.boolean(j["loop"], dot(path, "loop"), s.loop)) return false;
    if (j.contains("clip")) {
        const Json& c = j["clip"];
        if (!c.is_array()) return p.fail(dot(path, "clip"), "expected a list of tracks");
        // Sized once up front, so each track is filled in place.
        s.clip.resize(c.size());
        for (std::size_t i = 0; i < c.size(); ++i) {
            if (!parseTrack(p, c[i], at(dot(path, "clip"), i), s.clip[i])) return false;
        }
    }
    if (j.contains("transitions")) {
        const Json& t = j["transitions"];
        if (!t.is_array()) return p.fail(dot(path, "transitions"), "expected a list");
        s.transitions.resize(t.size());
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (!parseTransition(p, t[i], at(dot(path, "transitions"), i), a, s.transitions[i]))
                return false;
        }
    }
    if (j.contains("listeners")) {
        const Json& l = j["listeners"];
        if (!l.is_array()) return p.fail(dot(path, "listeners"), "expected a list of type names");
        for (std::size_t i = 0; i < l.size(); ++i) {
            std::string type;
            if (!p.text(l[i], at(dot(path, "listeners"), i), type)) return false;
            // Unknown listener types fail the load instead of going unnoticed until the state is
            // entered, so a type has to be registered before an asset naming it is parsed.
            if (!StateListenerRegistry::find(type)) {
                return p.fail(at(dot(path, "listeners"), i),
                              "no state listener type \"" + type + "\"");
            }
            s.listeners.push_back(std::move(type));
        }
    }
    return true;
}

bool parseStates(Parser& p, const Json& j, AnimationAsset& a) {
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
        return p.fail("states", "expected a list of at least one state");
    }
    const Json& states = j["states"];
    // Names first, so that transitions may point forwards.
    a.states.resize(states.size());
    for (std::size_t i = 0; i < states.size(); ++i) {
        const Json& s = states[i];
        std::string path = at("states", i);
        if (!s.is_object()) return p.fail(path, "expected an object");
        if (!p.onlyKeys(s, path, {"name", "length", "loop", "clip", "transitions", "listeners"}))
            return false;
        if (!s.contains("name")) return p.fail(path, "missing \"name\"");
        if (!p.text(s["name"], dot(path, "name"), a.states[i].name)) return false;
        if (a.states[i].name.empty()) return p.fail(dot(path, "name"), "must not be empty");
        // findState() returns the first match, so a repeated name yields a smaller index than i.
        // With "idle", "run", "idle", the third state finds 0 instead of 2. States not read yet
        // still have empty names and cannot match.
        if (a.findState(a.states[i].name) != static_cast<int>(i)) {
            return p.fail(dot(path, "name"), "a second state named \"" + a.states[i].name + "\"");
        }
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (!parseStateBody(p, states[i], at("states", i), a, a.states[i])) return false;
    }
    return true;
}

bool parseParameters(Parser& p, const Json& j, AnimationAsset& a) {
    if (!j.contains("parameters")) return true;
    const Json& params = j["parameters"];
    if (!params.is_object()) return p.fail("parameters", "expected an object of name: default");
    // nlohmann::json keeps object keys sorted, so parameter indices follow the order of the names,
    // not their order in the file.
    for (auto it = params.begin(); it != params.end(); ++it) {
        AnimParameter param;
        param.name = it.key();
        if (!p.boolean(it.value(), dot("parameters", it.key().c_str()), param.defaultValue))
            return false;
        a.parameters.push_back(std::move(param));
    }
    return true;
}

bool parseRig(Parser& p, const Json& j, AnimationAsset& a) {
    if (!j.contains("rig")) return true;
    const Json& rig = j["rig"];
    if (!rig.is_object()) return p.fail("rig", "expected an object of limb: [upper, lower, end]");
    for (auto it = rig.begin(); it != rig.end(); ++it) {
        int goal = -1;
        // Matches against the names from ikGoalName(), so the goal number found is also the limb's
        // slot in a.rig.
        for (int g = 0; g < kIkGoalCount; ++g) {
            if (it.key() == ikGoalName(static_cast<IkGoal>(g))) goal = g;
        }
        std::string path = dot("rig", it.key().c_str());
        if (goal < 0) {
            return p.fail(path, "unknown limb (leftHand, rightHand, leftFoot or rightFoot)");
        }
        const Json& bones = it.value();
        if (!bones.is_array() || bones.size() != 3) {
            return p.fail(path, "expected three bone object names [upper, lower, end]");
        }
        AnimLimb& limb = a.rig[static_cast<std::size_t>(goal)];
        // Ties the order in the file to the fields: the first name is the upper bone, the second
        // the lower, the third the end.
        std::string* out[3] = {&limb.upper, &limb.lower, &limb.end};
        for (std::size_t i = 0; i < 3; ++i) {
            if (!p.text(bones[i], at(path, i), *out[i])) return false;
            if (out[i]->empty()) return p.fail(at(path, i), "must not be empty");
        }
        // Set only once all three names have been read and found not empty.
        limb.present = true;
    }
    return true;
}

} // namespace

// How many floats one key of the property holds. Field has no width of its own; 0 is the mark that
// makes parseKeyValue() take it from the first key.
int propertyWidth(AnimProperty p) {
    switch (p) {
    case AnimProperty::Position:
    case AnimProperty::Rotation:
    case AnimProperty::Scale:
        return 3;
    case AnimProperty::Color:
        return 4;
    case AnimProperty::Alpha:
    case AnimProperty::GroupAlpha:
        return 1;
    case AnimProperty::Field:
        return 0;
    }
    return 0;
}

// Writes width floats to out, which must have room for them. The track needs at least one key and
// times in ascending order, as parseTrack() ensures.
void AnimTrack::sample(float t, float* out) const {
    const std::size_t w = static_cast<std::size_t>(width);
    // Finds the first key later than t, so a key exactly at t counts as already reached.
    auto hi = std::upper_bound(times.begin(), times.end(), t);
    // Before the first key or from the last one on, the nearest key's value is held; nothing is
    // extrapolated.
    if (hi == times.begin() || hi == times.end()) {
        std::size_t k = hi == times.begin() ? 0 : times.size() - 1;
        std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(k * w), w, out);
        return;
    }
    std::size_t k1 = static_cast<std::size_t>(hi - times.begin());
    std::size_t k0 = k1 - 1;
    float span = times[k1] - times[k0];
    // With keys 10 at time 0 and 20 at time 1, t = 0.25 gives f = 0.25 and a result of 12.5. A
    // step track uses f = 0 and stays at 10 until time 1.
    float f = (step || span <= 0) ? 0.0f : (t - times[k0]) / span;
    for (std::size_t i = 0; i < w; ++i) {
        float a = values[k0 * w + i];
        float b = values[k1 * w + i];
        // Each number is blended on its own, rotations included: going from 350 to 10 passes
        // through 180 halfway.
        out[i] = a + (b - a) * f;
    }
}

// These names are also the keys accepted under "rig", so changing one changes the file format.
const char* ikGoalName(IkGoal goal) {
    switch (goal) {
    case IkGoal::LeftHand:
        return "leftHand";
    case IkGoal::RightHand:
        return "rightHand";
    case IkGoal::LeftFoot:
        return "leftFoot";
    case IkGoal::RightFoot:
        return "rightFoot";
    }
    return "?";
}

// A linear search giving the index that conditions store, or -1 when there is no such parameter.
int AnimationAsset::findParameter(std::string_view n) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == n) return static_cast<int>(i);
    }
    return -1;
}

// Returns the first match or -1; the check for duplicate names in parseStates() depends on getting
// the first.
int AnimationAsset::findState(std::string_view n) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == n) return static_cast<int>(i);
    }
    return -1;
}

namespace {
std::shared_ptr<const AnimationAsset>
parseDocument(Parser& p, const Json& j, const std::string& file, const std::string& name) {
    auto a = std::make_shared<AnimationAsset>();
    a->name = name;
    a->file = file;
    // Each step runs only while ok still holds, so later steps can rely on what earlier ones have
    // checked.
    bool ok = j.is_object() || p.fail("", "expected a JSON object");
    ok = ok && p.onlyKeys(j, "", {"format", "parameters", "entry", "states", "rig"});
    // contains() has to come first, because operator[] on a const object requires the key to
    // exist. The integer test also refuses 1.0.
    if (ok && (!j.contains("format") || !j["format"].is_number_integer() || j["format"] != 1)) {
        ok = p.fail("format", "expected format 1");
    }
    ok = ok && parseParameters(p, j, *a) && parseStates(p, j, *a) && parseRig(p, j, *a);
    // Left out, entry keeps the default it has in AnimationAsset. It is resolved last because it
    // needs the state names.
    if (ok && j.contains("entry")) {
        std::string entry;
        ok = p.text(j["entry"], "entry", entry);
        // After a failed text() the name is empty and matches no state, but ok is already false,
        // so the first error stands.
        a->entry = a->findState(entry);
        if (ok && a->entry < 0) ok = p.fail("entry", "no state named \"" + entry + "\"");
    }
    if (!ok) return nullptr;
    return a;
}
} // namespace

std::shared_ptr<const AnimationAsset> AnimationAsset::parse(const std::string& text,
                                                            const std::string& file,
                                                            const std::string& name,
                                                            std::string& error) {
    Parser p{file, {}};
    Json j;
    // Text that is not valid JSON ends here, with the file name put before the message.
    if (!json::parseText(text, j, error)) {
        error = file + ": " + error;
        return nullptr;
    }
    std::shared_ptr<const AnimationAsset> asset;
    std::string jsonError;
    json::guarded(jsonError, [&] {
        asset = parseDocument(p, j, file, name);
        return true;
    });
    // An error reported by guarded() replaces whatever the parser had collected.
    if (!jsonError.empty()) p.error = file + ": " + jsonError;
    if (!asset) error = p.error;
    return asset;
}

std::shared_ptr<const AnimationAsset>
AnimationAsset::loadFile(const std::string& path, const std::string& name, std::string& error) {
    // Opened as binary so that the text reaches the parser without line-end translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return nullptr;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    // The path doubles as the file name stored in the asset and shown in errors.
    return parse(buf.str(), path, name, error);
}

} // namespace bf

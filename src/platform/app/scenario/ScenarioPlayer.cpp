/*
 * Plays a parsed script against a live World, line after line, and turns the outcome into an exit
 * code. runLine() calls the handler of the line's command, which may change the world, run frames
 * or check something. A check that does not hold is counted and play goes on; a line that cannot
 * be carried out is reported by stop() and ends the run. Targets are looked up when their line is
 * played, so they see the world as earlier lines left it. The log mark, the load counter and the
 * totals carry over from line to line.
 */
#include "platform/app/scenario/ScenarioPlayer.h"

#include <cmath>

#include "platform/app/AppBackend.h"
#include "platform/app/scenario/ScenarioValues.h"
#include "platform/app/scenario/ScenarioWords.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"

namespace bf::scenario {

namespace {
constexpr double kPositionTolerance = 1e-3;
constexpr double kRotationToleranceDegrees = 0.01;

// The angle between two rotations in degrees, exact near zero (an acos of the dot product
// loses everything below a few hundredths of a degree in float).
double degreesBetween(const Quat& a, const Quat& b) {
    // Unit quaternions for rotations t degrees apart lie t/2 apart as 4D vectors, where |a - b| =
    // 2 sin(t/4) and |a + b| = 2 cos(t/4), so atan2 of the two gives t/4. For 90 degrees the
    // lengths are about 0.765 and 1.848, atan2 gives 22.5 and the factor 4 brings back 90.
    // Dividing by the norms allows inputs slightly off unit length.
    double qa[4] = {a.w, a.x, a.y, a.z};
    double qb[4] = {b.w, b.x, b.y, b.z};
    double na = 0;
    double nb = 0;
    double dot = 0;
    for (int i = 0; i < 4; ++i) {
        na += qa[i] * qa[i];
        nb += qb[i] * qb[i];
        dot += qa[i] * qb[i];
    }
    // Without the flip, q against -q would give lengths 2 and 0, thus 360 degrees instead of 0.
    const double sign = dot < 0 ? -1 : 1; // q and -q are the same rotation
    double diff = 0;
    double sum = 0;
    for (int i = 0; i < 4; ++i) {
        double x = qa[i] / std::sqrt(na);
        double y = sign * qb[i] / std::sqrt(nb);
        diff += (x - y) * (x - y);
        sum += (x + y) * (x + y);
    }
    return 4 * std::atan2(std::sqrt(diff), std::sqrt(sum)) * 180 / 3.14159265358979323846;
}

std::string vectorText(const Vec3& v) {
    return "(" + formatNumber(v.x) + ", " + formatNumber(v.y) + ", " + formatNumber(v.z) + ")";
}

// These three rely on the parser having checked the word's kind: one that does not parse would
// quietly become 0 or false, with no error.
double number(const std::string& w) {
    return parseNumber(w).value_or(0);
}
long long whole(const std::string& w) {
    return parseWhole(w).value_or(0);
}
bool boolean(const std::string& w) {
    return parseBool(w).value_or(false);
}

// What a stored key holds, for messages: "Level = 3", "Level holds the float 2.5",
// "Level missing".
std::string describePref(const Preferences& p, const std::string& key, PrefKind wanted) {
    // The wording depends on whether the stored kind is the wanted one: for an int 3 under Level,
    // wanting an int gives "Level = 3" and wanting a float gives "Level holds the int 3".
    switch (p.kindOf(key)) {
    case PrefKind::Missing:
        return key + " missing";
    case PrefKind::Int:
        return key + (wanted == PrefKind::Int ? " = " : " holds the int ") +
               formatNumber(p.getInt(key));
    case PrefKind::Float:
        return key + (wanted == PrefKind::Float ? " = " : " holds the float ") +
               formatNumber(p.getFloat(key));
    }
    return key;
}
} // namespace

ScenarioPlayer::ScenarioPlayer(World& world, const Script& script, std::ostream& out,
                               std::ostream& err)
    : world_(world), script_(script), out_(out), err_(err),
      loads_(std::make_shared<std::int64_t>(0)) {
    logMark_ = world_.log().gameLines().size();
    // The listener holds its own share of the counter and not this, and the destructor does not
    // remove it, so a load after the player is gone still has a valid number to count up.
    world_.scenes().addLoadedListener([loads = loads_](const std::string&) { ++*loads; });
}

ScenarioPlayer::~ScenarioPlayer() = default;

// A false from runLine() ends play at once, and no totals are printed. Failed expectations do not
// end it, so one run can report many of them.
int ScenarioPlayer::run() {
    for (const ScriptLine& line : script_.lines) {
        if (!runLine(line)) return kMalformed;
    }
    out_ << passed_ << " passed, " << failed_ << " failed\n";
    out_.flush();
    return failed_ ? kExpectationFailed : kAllHeld;
}

void ScenarioPlayer::runFrames(long long n) {
    for (long long i = 0; i < n; ++i) {
        world_.frame(kFrameSeconds);
        if (window_) showFrame();
    }
}

bool ScenarioPlayer::pass() {
    ++passed_;
    return true;
}

// Returns true because the line itself was carried out; only the count and the message record the
// miss.
bool ScenarioPlayer::fail(const ScriptLine& line, const std::string& expected,
                          const std::string& got) {
    ++failed_;
    out_ << script_.file << ":" << line.line << ": expected " << expected << ", got " << got
         << "\n";
    out_.flush();
    return true;
}

// out_ is flushed before the message goes to err_, so that results of earlier lines come first
// where both streams share a terminal. The false result lets a handler report and end play in one
// return statement.
bool ScenarioPlayer::stop(const ScriptLine& line, const std::string& message) {
    out_.flush();
    err_ << script_.file << ":" << line.line << ": " << message << "\n";
    err_.flush();
    return false;
}

// target counts the line's targets and not its words. Use out only after true; on false the error
// has been reported.
bool ScenarioPlayer::resolve(const ScriptLine& line, std::size_t target, TargetNode& out) {
    std::string error;
    if (!resolveTarget(world_, line.targets[target], out, error)) return stop(line, error);
    return true;
}

// Starts from a plain word, such as a field's value, and not from line.targets, so parsing and
// checking come before the lookup. The first step that fails ends the chain and leaves its message
// in error.
bool ScenarioPlayer::resolveWord(const ScriptLine& line, const std::string& word, TargetNode& out) {
    TargetPath path;
    std::string error;
    const FieldType* ignored = nullptr;
    if (!parseTarget(word, path, error) || !checkTarget(path, error, &ignored) ||
        !resolveTarget(world_, path, out, error)) {
        return stop(line, error);
    }
    return true;
}

// Null means that stop() has already reported the reason, here or in resolve(), so callers return
// false without a message of their own.
SceneObject* ScenarioPlayer::objectOf(const ScriptLine& line, std::size_t target) {
    TargetNode node;
    if (!resolve(line, target, node)) return nullptr;
    std::string error;
    SceneObject* obj = asObject(node, error);
    if (!obj) stop(line, "target " + line.targets[target].text + ": " + error);
    return obj;
}

bool ScenarioPlayer::runLine(const ScriptLine& line) {
    return (this->*line.command->play)(line);
}

bool ScenarioPlayer::scene(const ScriptLine& line) {
    const std::string& name = line.words[0];
    // Read before load(), since only a change across the next frame shows that a scene came in: 2
    // before and 2 after means that the load failed.
    const std::int64_t before = *loads_;
    // As the game switches scenes: the load happens at the end of a frame.
    world_.scenes().load(name);
    runFrames(1);
    if (*loads_ == before) {
        return stop(line, "scene \"" + name + "\" did not load: " + world_.scenes().lastError());
    }
    runFrames(1); // the new scene's first frame
    return true;
}

bool ScenarioPlayer::sceneFile(const ScriptLine& line) {
    // The result is known at once, so unlike in scene() no frame has to run first and the load
    // counter is not needed.
    if (!world_.scenes().loadFileNow(line.file)) {
        return stop(line, "scene file did not load: " + world_.scenes().lastError());
    }
    runFrames(1); // the new scene's first frame
    return true;
}

bool ScenarioPlayer::prefsInt(const ScriptLine& line) {
    world_.prefs().setInt(line.words[0], static_cast<int>(whole(line.words[1])));
    return true;
}

bool ScenarioPlayer::prefsFloat(const ScriptLine& line) {
    world_.prefs().setFloat(line.words[0], static_cast<float>(number(line.words[1])));
    return true;
}

bool ScenarioPlayer::frames(const ScriptLine& line) {
    runFrames(whole(line.words[0]));
    return true;
}

bool ScenarioPlayer::seconds(const ScriptLine& line) {
    // Rounds up to whole frames at 60 a second: 0.51 gives 30.6 and so 31 frames. Taking off 1e-9
    // first keeps a rounding error such as 66.00000000000001 from adding a 67th frame, and 0 still
    // gives none.
    runFrames(static_cast<long long>(std::ceil(number(line.words[0]) * 60.0 - 1e-9)));
    return true;
}

// The kind has to match as well as the value: a key holding the float 3 fails expect-prefs-int 3.
// expect-prefs-missing takes the default branch, so a further command sent here needs a case of
// its own.
bool ScenarioPlayer::prefsExpect(const ScriptLine& line) {
    const Preferences& p = world_.prefs();
    const std::string& key = line.words[0];
    switch (line.command->id) {
    case CommandId::ExpectPrefsInt: {
        int want = static_cast<int>(whole(line.words[1]));
        bool held = p.kindOf(key) == PrefKind::Int && p.getInt(key) == want;
        return expect(line, held, key + " = " + formatNumber(want),
                      describePref(p, key, PrefKind::Int));
    }
    case CommandId::ExpectPrefsFloat: {
        double want = number(line.words[1]);
        bool held =
            p.kindOf(key) == PrefKind::Float && nearlyEqual(p.getFloat(key), want, kValueTolerance);
        return expect(line, held, key + " = " + formatNumber(want),
                      describePref(p, key, PrefKind::Float));
    }
    default:
        return expect(line, !p.hasKey(key), key + " missing",
                      describePref(p, key, PrefKind::Float));
    }
}

bool ScenarioPlayer::logMark(const ScriptLine&) {
    logMark_ = world_.log().gameLines().size();
    return true;
}

// Counts the lines after the mark that equal the text as a whole; part of a line does not match.
// The mark stays where it is, so several checks can look at the same stretch of log.
bool ScenarioPlayer::logExpect(const ScriptLine& line) {
    const auto& lines = world_.log().gameLines();
    const std::string& text = line.words[0];
    long long count = 0;
    for (std::size_t i = logMark_; i < lines.size(); ++i) {
        if (lines[i] == text) ++count;
    }
    auto times = [](long long n) {
        return n == 1 ? std::string("1 time") : std::to_string(n) + " times";
    };
    switch (line.command->id) {
    case CommandId::ExpectLog: {
        std::string got = "none";
        // Keeps back() from being called when nothing follows the mark, which would show an older
        // line or read an empty log.
        if (lines.size() == logMark_)
            got += " (no game log lines since the mark)";
        else
            got += " (last line: " + quoteText(lines.back()) + ")";
        return expect(line, count > 0, "log line " + quoteText(text), got);
    }
    case CommandId::ExpectNoLog:
        return expect(line, count == 0, "no log line " + quoteText(text), times(count));
    default: {
        long long want = whole(line.words[1]);
        return expect(line, count == want, "log line " + quoteText(text) + " " + times(want),
                      times(count));
    }
    }
}

bool ScenarioPlayer::expectScene(const ScriptLine& line) {
    const std::string& want = line.words[0];
    const std::string& active = world_.scenes().activeScene();
    return expect(line, active == want, "scene " + quoteText(want),
                  active.empty() ? "no scene" : "scene " + quoteText(active));
}

bool ScenarioPlayer::expectTimescale(const ScriptLine& line) {
    double want = number(line.words[0]);
    double scale = world_.time().scale;
    return expect(line, nearlyEqual(scale, want, kValueTolerance),
                  "time scale " + formatNumber(want), formatNumber(scale));
}

bool ScenarioPlayer::call(const ScriptLine& line) {
    TargetNode node;
    if (!resolve(line, 0, node)) return false;
    const std::string& opName = line.words[1];
    Component* c = nullptr;
    if (node.kind == TargetNode::Kind::Object) {
        // An object: the first of its components with that operation.
        for (Component* each : node.object->components()) {
            if (each->type().findOp(opName)) {
                c = each;
                break;
            }
        }
        if (!c)
            return stop(line,
                        "no component of " + node.where + " has an operation \"" + opName + "\"");
    } else {
        std::string error;
        c = asComponent(node, error);
        if (!c) return stop(line, "target " + line.targets[0].text + ": " + error);
    }
    const TypeInfo& type = c->type();
    // Already certain for a component found through its object, but one that the target names
    // directly has not been asked yet.
    const OpInfo* op = type.findOp(opName);
    if (!op) return stop(line, type.name + " has no operation \"" + opName + "\"");
    Arg arg;
    std::string error;
    // A missing third word goes in as null, which leaves it to argFromWord() to judge by the
    // operation.
    if (!argFromWord(type, *op, line.words.size() > 2 ? &line.words[2] : nullptr, arg, error)) {
        return stop(line, error);
    }
    // Runs at once, with no frame after it; effects that need a frame show only when a later line
    // runs one.
    op->call(*c, arg);
    return true;
}

bool ScenarioPlayer::move(const ScriptLine& line) {
    SceneObject* obj = objectOf(line, 0);
    if (!obj) return false;
    const auto& w = line.words;
    obj->transform().setPosition(Vec3(static_cast<float>(number(w[1])),
                                      static_cast<float>(number(w[2])),
                                      static_cast<float>(number(w[3]))));
    return true;
}

bool ScenarioPlayer::setActive(const ScriptLine& line) {
    SceneObject* obj = objectOf(line, 0);
    if (!obj) return false;
    obj->setActive(boolean(line.words[1]));
    return true;
}

bool ScenarioPlayer::setEnabled(const ScriptLine& line) {
    TargetNode node;
    if (!resolve(line, 0, node)) return false;
    std::string error;
    Component* c = asComponent(node, error);
    if (!c) return stop(line, "set-enabled needs a component; " + error);
    c->setEnabled(boolean(line.words[1]));
    return true;
}

bool ScenarioPlayer::setField(const ScriptLine& line) {
    TargetNode node;
    if (!resolve(line, 0, node)) return false;
    const std::string& target = line.targets[0].text;
    if (node.kind != TargetNode::Kind::Field) {
        return stop(line,
                    "set-field needs a field; " + target + " is " +
                        (node.kind == TargetNode::Kind::Object ? "an object" : "a component"));
    }
    const FieldType& type = *node.type;
    if (!type.write) return stop(line, target + " (" + type.name + ") cannot be set from a script");
    WordValue value;
    std::string error;
    if (!parseWordValue(type, line.words[1], value, error))
        return stop(line, target + ": " + error);
    if (value.form == WordValue::Form::Target) {
        TargetNode to;
        if (!resolveWord(line, line.words[1], to)) return false;
        // The word named a target, so the pointer has to be found: an object field takes the
        // object, other reference fields a component. If the target is a whole object, its
        // components are searched for one that type.isA accepts, so a script may name the object
        // alone.
        value.value.ref = nullptr;
        if (type.kind == FieldKind::ObjectRef) {
            value.value.ref = asObject(to, error);
        } else if (to.kind == TargetNode::Kind::Object) {
            value.value.ref = findComponentWhere(*to.object, type.isA);
            if (!value.value.ref)
                error = to.where + " has no component a " + type.name + " can hold";
        } else {
            value.value.ref = asComponent(to, error);
        }
        // A target without a fitting object or component stops play and leaves the field as it
        // was.
        if (!value.value.ref) return stop(line, error);
    }
    if (!type.write(node.address, value.value)) {
        return stop(line, target + " (" + type.name + ") cannot hold " + quoteText(line.words[1]));
    }
    return true;
}

bool ScenarioPlayer::expectActive(const ScriptLine& line) {
    SceneObject* obj = objectOf(line, 0);
    if (!obj) return false;
    auto word = [](bool on) { return on ? "active" : "inactive"; };
    bool want = boolean(line.words[1]);
    return expect(line, obj->activeInHierarchy() == want, word(want),
                  word(obj->activeInHierarchy()));
}

bool ScenarioPlayer::expectField(const ScriptLine& line) {
    TargetNode node;
    if (!resolve(line, 0, node)) return false;
    const std::string& target = line.targets[0].text;
    if (node.kind != TargetNode::Kind::Field) {
        return stop(line, "expect-field needs a field; " + target + " is " +
                              (node.kind == TargetNode::Kind::Object
                                   ? "an object (use expect-same to compare objects)"
                                   : "a component (use expect-same to compare components)"));
    }
    WordValue value;
    std::string error;
    // A word that does not fit the field's type is a mistake in the script, so play stops instead
    // of counting a failed expectation.
    if (!parseWordValue(*node.type, line.words[1], value, error))
        return stop(line, target + ": " + error);
    if (value.form == WordValue::Form::Target) {
        TargetNode want;
        if (!resolveWord(line, line.words[1], want)) return false;
        return expect(line, sameNodes(node, want), formatNode(want), formatNode(node));
    }
    return expect(line, fieldMatches(node.address, *node.type, value),
                  formatWordValue(*node.type, value), formatField(node.address, *node.type));
}

bool ScenarioPlayer::expectPosition(const ScriptLine& line) {
    SceneObject* obj = objectOf(line, 0);
    if (!obj) return false;
    Vec3 want(static_cast<float>(number(line.words[1])), static_cast<float>(number(line.words[2])),
              static_cast<float>(number(line.words[3])));
    Vec3 got = obj->transform().position();
    // Each axis has its own tolerance, limit included: for a wanted x of 1, 1.0005 holds and 1.002
    // fails.
    bool held = true;
    for (int i = 0; i < 3; ++i)
        held = held && std::fabs(got[i] - want[i]) <= kPositionTolerance;
    return expect(line, held, "position " + vectorText(want), vectorText(got));
}

bool ScenarioPlayer::expectRotation(const ScriptLine& line) {
    SceneObject* obj = objectOf(line, 0);
    if (!obj) return false;
    Vec3 want(static_cast<float>(number(line.words[1])), static_cast<float>(number(line.words[2])),
              static_cast<float>(number(line.words[3])));
    Quat got = obj->transform().rotation();
    // Compares the rotations and not the three angles, since several triples name one rotation: a
    // full extra turn about an axis makes no difference. For the same reason the angles in the
    // message may look unlike those the object was given.
    bool held = degreesBetween(got, eulerToQuat(want)) <= kRotationToleranceDegrees;
    return expect(line, held, "rotation " + vectorText(want), vectorText(quatToEuler(got)));
}

bool ScenarioPlayer::expectTag(const ScriptLine& line) {
    SceneObject* obj = objectOf(line, 0);
    if (!obj) return false;
    const std::string& want = line.words[1];
    return expect(line, obj->compareTag(want), "tag " + quoteText(want), quoteText(obj->tag()));
}

bool ScenarioPlayer::expectLayer(const ScriptLine& line) {
    SceneObject* obj = objectOf(line, 0);
    if (!obj) return false;
    long long want = whole(line.words[1]);
    return expect(line, obj->layer() == want, "layer " + formatNumber(static_cast<double>(want)),
                  formatNumber(obj->layer()));
}

bool ScenarioPlayer::expectSame(const ScriptLine& line) {
    TargetNode a;
    TargetNode b;
    // Stops at the first target that cannot be found, so the line gives one error. In the message
    // the second target is the expected one and the first is what was got.
    if (!resolve(line, 0, a) || !resolve(line, 1, b)) return false;
    return expect(line, sameNodes(a, b), formatNode(b), formatNode(a));
}

} // namespace bf::scenario

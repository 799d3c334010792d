/*
 * Turns reported inputs and settings into script lines and streams them out. Input and setting
 * lines go through command, which parses its own line back before accepting it. Frames are only
 * counted in frames_ and written as a run before the next line or by finish, so a writer dropped
 * without finish loses its last frames.
 */
#include "platform/app/scenario/ScenarioWriter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "platform/app/scenario/ScenarioWords.h"
#include "platform/core/Preferences.h"

namespace bf::scenario {

namespace {
/// A float written so that reading it back gives the same float: a replay must put the
/// pointer where the player had it, to the last bit.
std::string exactNumber(float v) {
    // Nine significant digits tell any two floats apart, so 0.1f is written 0.100000001; whole
    // values under 1e7 are exact in plain form.
    if (std::floor(v) == v && std::fabs(v) < 1e7f) return formatNumber(v);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}
} // namespace

ScenarioWriter::ScenarioWriter(std::ostream& out, ScriptPlaces places)
    : out_(out), places_(std::move(places)) {}

void ScenarioWriter::comment(std::string_view text) {
    flushFrames();
    std::string line(text);
    for (char& c : line) {
        // A line break would end the comment and leave the rest to be read as a command.
        if (c == '\n' || c == '\r') c = ' ';
    }
    out_ << "# " << line << "\n";
}

bool ScenarioWriter::command(CommandId id, const std::vector<std::string>& words) {
    std::string line(scenario::command(id).name);
    for (const std::string& w : words)
        line += " " + quoteWord(w);
    ScriptLine parsed;
    std::string error;
    if (!parseLine(line, 0, places_, parsed, error) || !parsed.command ||
        parsed.command->id != id) {
        return false;
    }
    if (id == CommandId::Frames) {
        // Adding to the count merges runs: a command of 3 frames and two frame() calls give one
        // line of 5.
        frames_ += parseWhole(words[0]).value_or(0);
        return true;
    }
    // Flushed only once the line has passed, so a refused line does not split a run of frames.
    flushFrames();
    out_ << line << "\n";
    return true;
}

void ScenarioWriter::pointer(PointerPhase phase, Vec2 point) {
    CommandId id = phase == PointerPhase::Down ? CommandId::PointerDown
                   : phase == PointerPhase::Up ? CommandId::PointerUp
                                               : CommandId::PointerMove;
    command(id, {exactNumber(point.x), exactNumber(point.y)});
}

void ScenarioWriter::touch(int finger, PointerPhase phase, Vec2 point) {
    CommandId id = phase == PointerPhase::Down ? CommandId::TouchDown
                   : phase == PointerPhase::Up ? CommandId::TouchUp
                                               : CommandId::TouchMove;
    command(id, {std::to_string(finger), exactNumber(point.x), exactNumber(point.y)});
}

bool ScenarioWriter::key(Key key, bool down) {
    return command(down ? CommandId::KeyDown : CommandId::KeyUp, {std::string(keyName(key))});
}

void ScenarioWriter::preferences(const Preferences& prefs) {
    std::vector<std::string> keys;
    if (!prefs.listKeys(keys)) {
        comment("the preferences store cannot list its keys; play back with the same store");
        return;
    }
    std::sort(keys.begin(), keys.end());
    for (const std::string& key : keys) {
        const int a = prefs.getInt(key, INT_MIN);
        // Two different fallbacks tell the types apart: a key with an int gives the same value
        // twice, any other gives back INT_MIN and then INT_MAX.
        if (a == prefs.getInt(key, INT_MAX)) {
            command(CommandId::PrefsInt, {key, formatNumber(a)});
        } else {
            command(CommandId::PrefsFloat, {key, exactNumber(prefs.getFloat(key))});
        }
    }
}

void ScenarioWriter::scene(const std::string& name) {
    command(CommandId::Scene, {name});
}

void ScenarioWriter::screen(int width, int height) {
    command(CommandId::Screen, {formatNumber(width), formatNumber(height)});
}

void ScenarioWriter::expectScene(const std::string& name) {
    if (!name.empty()) command(CommandId::ExpectScene, {name});
}

void ScenarioWriter::axis(std::string_view name, float value) {
    command(CommandId::Axis, {std::string(name), exactNumber(value)});
}

void ScenarioWriter::finish() {
    flushFrames();
    out_.flush();
}

void ScenarioWriter::flushFrames() {
    while (frames_ > 0) {
        // Written straight to the stream, since command would add the frames back to the count.
        // With a limit of L, 2L + 5 frames become lines of L, L and 5.
        long long n = std::min(frames_, kMaxFramesPerCommand);
        out_ << "frames " << n << "\n";
        frames_ -= n;
    }
}

} // namespace bf::scenario

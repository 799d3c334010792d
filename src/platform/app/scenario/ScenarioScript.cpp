/*
 * Turns script text into a list of checked commands and stops at the first line that is wrong.
 * parseScript cuts the text into lines, and parseLine splits each into words, finds the command
 * and has LineChecker test the words against that command's word kinds. The checker works from
 * left to right and stores what it learns in the ScriptLine: parsed targets, the first target's
 * field, the scene file found. Later words are checked against those results, so a target has to
 * come before the operation, argument or value that depends on it.
 */
#include "platform/app/scenario/ScenarioScript.h"

#include <algorithm>
#include <climits>
#include <filesystem>

#include "platform/app/scenario/ScenarioValues.h"
#include "platform/app/scenario/ScenarioWords.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/InputService.h"

namespace bf::scenario {

namespace {

// Counts the inserts, deletes and replacements of single characters that turn a into b, keeping
// one row of the table instead of all of it. Two swapped letters cost 2: "wiat" against "wait"
// gives 2.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // diag is the cell above and to the left, which the pass has already overwritten in row.
        // That is why up saves row[j] before the assignment and becomes the next diag.
        std::size_t diag = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

std::string commandHint(std::string_view name) {
    const CommandSpec* best = nullptr;
    // Starting at 3 with a strict comparison offers only names at most 2 edits away, and keeps the
    // first of several equally close ones.
    std::size_t bestDistance = 3;
    for (const CommandSpec& c : commands()) {
        std::size_t d = editDistance(name, c.name);
        if (d < bestDistance) {
            best = &c;
            bestDistance = d;
        }
    }
    return best ? " (did you mean " + std::string(best->name) + "?)" : "";
}

std::string wordCountText(std::size_t n) {
    return n == 1 ? "1 word" : std::to_string(n) + " words";
}

// Returns false on both paths so that check can return the result directly. With 3 word kinds of
// which 1 is optional, the message asks for "2 or 3 words".
bool wrongCount(const CommandSpec& c, std::size_t got, std::string& error) {
    std::size_t most = c.words.size();
    std::size_t least = most - static_cast<std::size_t>(c.optionalWords);
    std::string want = least == most
                           ? wordCountText(most)
                           : std::to_string(least) + " or " + std::to_string(most) + " words";
    if (most == 0) {
        error = std::string(c.name) + " takes no words, got " + wordCountText(got);
        return false;
    }
    error = std::string(c.name) + " takes " + want + " (" + std::string(c.name) + " " +
            std::string(c.usage) + "), got " + std::to_string(got);
    // Unquoted text is split at its blanks, so surplus words on a command that takes Text get a
    // hint about quoting.
    if (std::find(c.words.begin(), c.words.end(), WordKind::Text) != c.words.end() && got > most) {
        error += "; quote text with blanks: \"like this\"";
    }
    return false;
}

// Rejects separators and ".." because sceneName joins the name to contentDir; a name that passes
// cannot add folders to that path.
bool isPlainName(std::string_view s) {
    return !s.empty() && s.find('/') == std::string_view::npos &&
           s.find('\\') == std::string_view::npos && s.find("..") == std::string_view::npos;
}

bool isFile(const std::string& path) {
    std::error_code ec;
    // The overload with an error code reports a failed lookup as false instead of throwing.
    return std::filesystem::is_regular_file(path, ec);
}

// Checks the words of one line and fills in its targets, knownField and file on the way.
// line_.command must be set before check is called. The three members are references, so the
// checker must not outlive what it was given.
class LineChecker {
  public:
    LineChecker(const ScriptPlaces& places, ScriptLine& line, std::string& error)
        : places_(places), line_(line), error_(error) {}

    bool check() {
        const CommandSpec& c = *line_.command;
        std::size_t most = c.words.size();
        std::size_t least = most - static_cast<std::size_t>(c.optionalWords);
        // Keeps the loop below in range: there are never more words than kinds. Kinds are matched
        // by position, so the words left out are the last ones.
        if (line_.words.size() < least || line_.words.size() > most) {
            return wrongCount(c, line_.words.size(), error_);
        }
        for (std::size_t i = 0; i < line_.words.size(); ++i) {
            if (!word(c.words[i], line_.words[i])) return false;
        }
        return true;
    }

  private:
    bool fail(const std::string& what) {
        error_ = what;
        return false;
    }

    bool word(WordKind kind, const std::string& w) {
        switch (kind) {
        case WordKind::Target:
            return target(w);
        case WordKind::SceneName:
            return sceneName(w);
        case WordKind::FilePath:
            return filePath(w);
        case WordKind::PrefsKey:
            if (w.empty()) return fail("empty preferences key");
            return true;
        case WordKind::Int: {
            auto n = parseWhole(w);
            if (!n || *n < INT_MIN || *n > INT_MAX)
                return fail("\"" + w + "\" is not a whole number");
            return true;
        }
        case WordKind::Count: {
            auto n = parseWhole(w);
            if (!n || *n < 0)
                return fail("\"" + w + "\" is not a count (a whole number, 0 or more)");
            // Only the frames command has this upper limit; other counts just have to be 0 or
            // more.
            if (line_.command->id == CommandId::Frames && *n > kMaxFramesPerCommand) {
                return fail("at most " + std::to_string(kMaxFramesPerCommand) +
                            " frames in one command");
            }
            return true;
        }
        case WordKind::Finger: {
            auto n = parseWhole(w);
            if (!n || *n < 0 || *n > INT_MAX)
                return fail("\"" + w + "\" is not a finger id (a whole number, 0 or more)");
            return true;
        }
        case WordKind::Number:
            if (!parseNumber(w)) return fail("\"" + w + "\" is not a number");
            return true;
        case WordKind::Seconds: {
            auto s = parseNumber(w);
            if (!s || *s < 0) return fail("\"" + w + "\" is not a number of seconds (0 or more)");
            // Seconds are held to the frame limit at 60 frames each. 10,000,000 / 60 is about
            // 166,666.67, so 166666 passes (9,999,960 frames) and 166667 fails (10,000,020).
            if (*s * 60 > static_cast<double>(kMaxFramesPerCommand)) {
                return fail("at most " + std::to_string(kMaxFramesPerCommand / 60) +
                            " seconds in one command");
            }
            return true;
        }
        case WordKind::Bool:
            if (!parseBool(w)) return fail("\"" + w + "\" is not true or false");
            return true;
        case WordKind::OnOff:
            if (w != "on" && w != "off") return fail("\"" + w + "\" is not on or off");
            return true;
        case WordKind::AdsChoice:
            if (w != "fill" && w != "nofill" && w != "reward" && w != "noreward" &&
                w != "overlay" && w != "nooverlay") {
                return fail("\"" + w +
                            "\" is not fill, nofill, reward, noreward, overlay or nooverlay");
            }
            return true;
        case WordKind::Key:
            if (!isKeyName(w)) {
                return fail("unknown key \"" + w +
                            "\" (keys: A-Z, 0-9, Escape, Space, Left, Right, Up, Down)");
            }
            return true;
        case WordKind::AxisName:
            if (!InputService::isJoystickAxis(w)) {
                return fail("unknown joystick axis \"" + w + "\" (axes: Horizontal, Vertical)");
            }
            return true;
        case WordKind::AnimParam:
        case WordKind::OpName:
            if (w.empty()) return fail("empty name");
            // An animation parameter only has to be non-empty here, while an operation name is
            // also looked up on the target's type.
            return kind == WordKind::OpName ? operation(w) : true;
        case WordKind::OpArg:
            return operationArg(&w);
        case WordKind::FieldValue:
            return fieldValue(w);
        case WordKind::Text:
            return true;
        case WordKind::Layer: {
            auto n = parseWhole(w);
            if (!n || *n < 0 || *n > 31) return fail("\"" + w + "\" is not a layer (0 to 31)");
            return true;
        }
        case WordKind::InputValue:
            if (!parseBool(w) && !parseNumber(w)) {
                return fail("\"" + w + "\" is not true, false or a number");
            }
            return true;
        case WordKind::AdKind:
            if (w != "banner" && w != "interstitial" && w != "rewarded")
                return fail("\"" + w + "\" is not banner, interstitial or rewarded");
            return true;
        case WordKind::AdPersonal:
            if (w != "personal" && w != "npa") return fail("\"" + w + "\" is not personal or npa");
            return true;
        case WordKind::AdConsent:
            if (w != "true" && w != "false" && w != "unset")
                return fail("\"" + w + "\" is not true, false or unset");
            return true;
        }
        return true;
    }

    bool target(const std::string& w) {
        TargetPath path;
        if (!parseTarget(w, path, error_)) return false;
        const FieldType* field = nullptr;
        if (!checkTarget(path, error_, &field)) return false;
        // Must run before the push_back, while an empty list still marks the first target. A
        // second target leaves knownField alone, so a value word is checked against the first
        // one's field.
        if (line_.targets.empty()) line_.knownField = field;
        line_.targets.push_back(std::move(path));
        return true;
    }

    bool sceneName(const std::string& w) {
        if (!isPlainName(w)) return fail("scene name \"" + w + "\" is not a plain name");
        // An expected scene name is only compared later, so no scene file has to exist for it. For
        // other commands "Main" must be found as contentDir/Main.scene.json.
        if (line_.command->id == CommandId::ExpectScene) return true;
        std::string path = places_.contentDir + "/" + w + ".scene.json";
        if (!isFile(path)) return fail("no scene \"" + w + "\" (" + path + " not found)");
        return true;
    }

    // Tries the path as given first, then a relative one beside the script, so the working
    // directory wins when both have the file. The path that was found goes into line_.file.
    bool filePath(const std::string& w) {
        if (w.empty()) return fail("empty scene file path");
        if (isFile(w)) {
            line_.file = w;
            return true;
        }
        std::filesystem::path p(w);
        if (p.is_relative() && !places_.scriptDir.empty()) {
            std::string beside = (std::filesystem::path(places_.scriptDir) / p).string();
            if (isFile(beside)) {
                line_.file = beside;
                return true;
            }
        }
        return fail("no scene file \"" + w + "\"");
    }

    // call Type OP [ARG] with a bare type can be checked now; deeper targets when reached.
    const TypeInfo* callType() const {
        // Needs a target already stored, as front() on an empty vector is undefined. A null result
        // means the type is not known yet, and the callers then let the word pass.
        const TargetPath& t = line_.targets.front();
        if (t.typeName.empty() || !t.steps.empty()) return nullptr;
        return findType(t.typeName);
    }

    bool operation(const std::string& op) {
        const TypeInfo* type = callType();
        if (!type) return true;
        const OpInfo* info = type->findOp(op);
        if (!info) return fail(type->name + " has no operation \"" + op + "\"");
        // Three words are target, operation and argument, and the argument gets its own turn in
        // check. With two, no OpArg word will follow, so the missing argument is tested here by
        // passing null.
        return line_.words.size() == 3 || operationArg(nullptr);
    }

    bool operationArg(const std::string* w) {
        const TypeInfo* type = callType();
        if (!type) return true;
        // info can be used without a null test because operation has already looked up the same
        // name on the same type, and check stops at the first word that fails.
        const OpInfo* info = type->findOp(line_.words[1]);
        Arg arg;
        // Only the verdict and the message matter; the converted argument is dropped.
        return argFromWord(*type, *info, w, arg, error_);
    }

    bool fieldValue(const std::string& w) {
        if (!line_.knownField) return true;
        WordValue v;
        if (!parseWordValue(*line_.knownField, w, v, error_)) return false;
        // A reference field was given a path, which parseWordValue does not look into. The path is
        // checked here but not added to line_.targets, which holds the Target words only.
        if (v.form == WordValue::Form::Target) {
            TargetPath path;
            const FieldType* ignored = nullptr;
            if (!parseTarget(w, path, error_) || !checkTarget(path, error_, &ignored)) return false;
        }
        // Tested after the value, so a word of the wrong kind is reported before a field that has
        // no write.
        if (line_.command->id == CommandId::SetField && !line_.knownField->write) {
            return fail(line_.targets.front().text + " (" + line_.knownField->name +
                        ") cannot be set from a script");
        }
        return true;
    }

    const ScriptPlaces& places_;
    ScriptLine& line_;
    std::string& error_;
};

} // namespace

bool parseLine(std::string_view text, int lineNumber, const ScriptPlaces& places, ScriptLine& out,
               std::string& error) {
    // Clears what an earlier call left in out. After a failure out may be partly filled.
    out = ScriptLine{};
    out.line = lineNumber;
    std::vector<std::string> words;
    if (!splitWords(text, words, error)) return false;
    if (words.empty()) return true;
    out.command = findCommand(words[0]);
    if (!out.command) {
        error = "unknown command \"" + words[0] + "\"" + commandHint(words[0]);
        return false;
    }
    out.words.assign(words.begin() + 1, words.end());
    // The command and its words must be stored in out by now, since the checker reads both from
    // there.
    return LineChecker(places, out, error).check();
}

// On failure out still holds the lines accepted before the bad one, so callers have to go by the
// result.
bool parseScript(std::string_view text, const std::string& file, const ScriptPlaces& places,
                 Script& out, ScriptError& error) {
    out = Script{};
    out.file = file;
    int number = 0;
    std::size_t pos = 0;
    // Some editors start a UTF-8 file with a byte order mark; it is not part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
    // The <= lets empty text, or text after a final newline, count as one last blank line. A
    // newline always lies before text.size(), so reaching that size means the last line is done.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        ++number;
        std::string_view line = text.substr(pos, end - pos);
        // Lines that end in CR LF would otherwise carry the CR into their last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ScriptLine parsed;
        std::string message;
        if (!parseLine(line, number, places, parsed, message)) {
            error = ScriptError{number, message};
            return false;
        }
        // Blank and comment lines are counted in number but not stored, so reported line numbers
        // match the file and each stored line has a command.
        if (parsed.command) out.lines.push_back(std::move(parsed));
        if (end == text.size()) break;
        pos = end + 1;
    }
    return true;
}

} // namespace bf::scenario

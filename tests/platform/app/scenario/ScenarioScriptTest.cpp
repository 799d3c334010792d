// The language itself: its vocabulary table, words and quoting, the recorder's output, and
// determinism of whole runs.
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "ScenarioSupport.h"
#include "platform/app/scenario/ScenarioCommands.h"
#include "platform/app/scenario/ScenarioScript.h"
#include "platform/app/scenario/ScenarioWords.h"
#include "platform/app/scenario/ScenarioWriter.h"
#include "platform/core/MemoryPreferences.h"

namespace bf::test {
namespace {

using namespace bf::scenario;

// Pins the vocabulary in both directions: a command added to the table but not to this list fails,
// and so does a name listed here that the table lacks.
TEST(ScenarioScript, TableHoldsEveryCommandOnceUnderItsName) {
    const std::vector<std::string> names = {"scene",
                                            "scene-file",
                                            "prefs-int",
                                            "prefs-float",
                                            "frames",
                                            "seconds",
                                            "click",
                                            "press",
                                            "release",
                                            "pointer-down",
                                            "pointer-move",
                                            "pointer-up",
                                            "touch-down",
                                            "touch-move",
                                            "touch-up",
                                            "pointer-down-on",
                                            "pointer-move-on",
                                            "pointer-up-on",
                                            "touch-down-on",
                                            "touch-move-on",
                                            "touch-up-on",
                                            "key-down",
                                            "key-up",
                                            "key-tap",
                                            "axis",
                                            "call",
                                            "move",
                                            "set-active",
                                            "set-field",
                                            "network",
                                            "ads",
                                            "expect-active",
                                            "expect-field",
                                            "expect-prefs-int",
                                            "expect-prefs-float",
                                            "expect-prefs-missing",
                                            "log-mark",
                                            "expect-log",
                                            "expect-no-log",
                                            "expect-log-count",
                                            "expect-position",
                                            "expect-same",
                                            "expect-anim-bool",
                                            "expect-scene",
                                            "expect-timescale",
                                            "expect-volume",
                                            "set-enabled",
                                            "expect-tag",
                                            "expect-layer",
                                            "expect-rotation",
                                            "expect-input",
                                            "expect-playing",
                                            "expect-mixer",
                                            "expect-banner",
                                            "expect-ad-inits",
                                            "expect-ad-requests",
                                            "expect-ad-request",
                                            "expect-ad-shows",
                                            "expect-ad-consent",
                                            "expect-opened",
                                            "expect-quit",
                                            "screen",
                                            "screenshot"};
    std::set<std::string> seen;
    std::set<int> ids;
    // Iterates by reference because the checks below compare addresses with the table's own
    // entries; a copy would never match.
    for (const CommandSpec& c : commands()) {
        // insert() reports false in second when the value is already there, so a repeated name or
        // id fails at the entry that repeats it.
        EXPECT_TRUE(seen.insert(std::string(c.name)).second) << c.name;
        EXPECT_TRUE(ids.insert(static_cast<int>(c.id)).second) << c.name;
        // Looking up by id and by name must both lead back to this very entry, not merely to an
        // equal one.
        EXPECT_EQ(&command(c.id), &c);
        EXPECT_NE(c.play, nullptr) << c.name;
        EXPECT_EQ(findCommand(c.name), &c);
    }
    // Compared as sets, so the order of the table is free to change.
    EXPECT_EQ(seen, std::set<std::string>(names.begin(), names.end()));
}

TEST(ScenarioScript, WordsSplitOnBlanksWithQuotesAndComments) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    // Quotes keep blanks, so "Level 2 " retains its trailing space, and an empty pair still yields
    // a word. A # starts a comment only at the beginning of an unquoted word, hence b#c survives.
    // Inside quotes a backslash escapes a quote or another backslash, while \n stays as two
    // characters. Quotes may also open in the middle of a word, which joins /Main and Camera.x
    // around a blank.
    const std::vector<Case> cases = {
        {"expect-log \"Level 2 \"", {"expect-log", "Level 2 "}},
        {"  a\tb   c  ", {"a", "b", "c"}},
        {"a # b c", {"a"}},
        {"# all comment", {}},
        {"a b#c", {"a", "b#c"}},
        {"a \"#not a comment\"", {"a", "#not a comment"}},
        {"a \"\"", {"a", ""}},
        {"a \"say \\\"hi\\\" \\\\ \\n\"", {"a", "say \"hi\" \\ \\n"}},
        {"/Main\" \"Camera.x", {"/Main Camera.x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Fresh for each case, so no result can lean on words left by the previous line.
        std::vector<std::string> words;
        std::string error;
        ASSERT_TRUE(splitWords(c.line, words, error)) << error;
        EXPECT_EQ(words, c.words);
    }
    std::vector<std::string> words;
    std::string error;
    // A quote that is never closed is an error rather than a word running to the end of the line.
    EXPECT_FALSE(splitWords("a \"open", words, error));
}

// quoteWord must undo whatever splitWords would do to a word. Unquoted, "#hash" would vanish as a
// comment, "two words" would become two, and the empty word would disappear.
TEST(ScenarioScript, QuotedWordsReadBackUnchanged) {
    for (std::string w :
         {"plain", "two words", "", "#hash", "a\"b", "back\\slash", "trail ", "a#b"}) {
        std::vector<std::string> words;
        std::string error;
        ASSERT_TRUE(splitWords("x " + quoteWord(w), words, error)) << w;
        // Exactly two words means the value neither split nor got lost; it also has to hold before
        // words[1] is read.
        ASSERT_EQ(words.size(), 2u) << w;
        EXPECT_EQ(words[1], w);
    }
}

TEST(ScenarioScript, NumbersAreFiniteAndWhole) {
    EXPECT_EQ(parseNumber("-0.25"), -0.25);
    EXPECT_EQ(parseNumber("+1e3"), 1000.0);
    // Rejected input gives no value at all, so the caller can tell it from a real 0. 1e999 is well
    // formed but too large for a double, and counts as a failure rather than infinity.
    EXPECT_FALSE(parseNumber("nan"));
    EXPECT_FALSE(parseNumber("1e999"));
    EXPECT_FALSE(parseNumber("1x"));
    EXPECT_FALSE(parseNumber("++1"));
    EXPECT_FALSE(parseNumber(""));
    // One leading plus is accepted, but a decimal point is not, even when the value is whole.
    EXPECT_EQ(parseWhole("+7"), 7);
    EXPECT_FALSE(parseWhole("7.0"));
    EXPECT_EQ(formatNumber(3), "3");
    // Negative zero loses its sign, so messages do not show "-0".
    EXPECT_EQ(formatNumber(-0.0), "0");
    // As a double, 0.1f is about 0.10000000149; the text drops that tail but still keeps the four
    // decimals of 1.5002.
    EXPECT_EQ(formatNumber(0.1f), "0.1");
    EXPECT_EQ(formatNumber(1.5002), "1.5002");
}

// Records a short play, compares the text line by line, then runs that text to prove it drives the
// game as the recording did.
TEST(ScenarioScript, RecordedInputsReadBackAsTheSamePlayThrough) {
    std::ostringstream text;
    ScenarioWriter writer(text, ScriptPlaces{BF_SOURCE_DIR "/tests/fixtures/scenario", ""});
    // The line break must become a blank; otherwise "play" would start a line of its own and be
    // read as a command.
    writer.comment("recorded\nplay");
    EXPECT_TRUE(writer.command(CommandId::Scene, {"Ui"}));
    // Frames in a row are merged, so these two become "frames 2", placed ahead of the next
    // recorded input.
    writer.frame();
    writer.frame();
    writer.pointer(PointerPhase::Down, {960, 540});
    writer.frame();
    writer.pointer(PointerPhase::Up, {960.25f, 540});
    EXPECT_TRUE(writer.key(Key::A, true));
    EXPECT_FALSE(writer.key(Key::LeftShift, true)); // not a key scripts can name
    writer.frame();
    writer.key(Key::A, false);
    writer.axis("Horizontal", 0.25f);
    // Refused commands return false and leave no trace in the text: neither a count that is not a
    // number nor a scene that cannot be found may reach the script.
    EXPECT_FALSE(writer.command(CommandId::Frames, {"x"}));
    EXPECT_FALSE(writer.command(CommandId::Scene, {"NoSuchScene"}));
    // The blanks inside the argument make the writer quote it, so it reads back as one word.
    EXPECT_TRUE(writer.command(CommandId::ExpectLog, {"pointer up 960 540"}));
    writer.frame();
    // Ends the recording before the text is read; the last frame has no later input behind it and
    // must still appear as "frames 1".
    writer.finish();
    EXPECT_EQ(text.str(), "# recorded play\n"
                          "scene Ui\n"
                          "frames 2\n"
                          "pointer-down 960 540\n"
                          "frames 1\n"
                          "pointer-up 960.25 540\n"
                          "key-down A\n"
                          "frames 1\n"
                          "key-up A\n"
                          "axis Horizontal 0.25\n"
                          "expect-log \"pointer up 960 540\"\n"
                          "frames 1\n");
    // The three passes are the recorded expect-log plus the two expectations added here.
    // InputProbe logs the release at 960.25 as 960, which is why the recorded text matches.
    Outcome o =
        runScript(text.str() + "expect-field ScenarioProbe.count 1\nexpect-log \"A pressed\"\n");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, "3 passed, 0 failed\n"); // the button took the recorded click
}

TEST(ScenarioScript, RecordingsHoldTheStoreAndExactPointerPositions) {
    MemoryPreferences prefs;
    prefs.setInt("Level_Number01", 3);
    prefs.setFloat("Music", 0.1f);
    prefs.setFloat("Whole", 2.0f); // a float that looks like an int stays a float
    std::ostringstream text;
    ScenarioWriter writer(text, ScriptPlaces{BF_SOURCE_DIR "/tests/fixtures/scenario", ""});
    // Stored values come out as commands ahead of the play, so a replay starts from the same
    // preferences.
    writer.preferences(prefs);
    writer.screen(1280, 720);
    // Neither coordinate is exact in decimal. Nine significant digits are enough to identify any
    // float, so 100/3 is written as 33.3333321.
    writer.pointer(PointerPhase::Move, {100.0f / 3.0f, 0.1f});
    writer.finish();
    EXPECT_EQ(text.str(), "prefs-int Level_Number01 3\n"
                          "prefs-float Music 0.100000001\n"
                          "prefs-float Whole 2\n"
                          "screen 1280 720\n"
                          "pointer-move 33.3333321 0.100000001\n");
    // Narrowing the parsed double must give back the identical float, not just a close one.
    EXPECT_EQ(static_cast<float>(*parseNumber("33.3333321")), 100.0f / 3.0f);
    // 0.1 and the recorded 0.100000001 both round to the same float, so the shorter spelling can
    // be used in the expectation.
    Outcome o =
        runScript(text.str() + "expect-prefs-int Level_Number01 3\nexpect-prefs-float Music 0.1\n"
                               "expect-prefs-float Whole 2\n");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, "3 passed, 0 failed\n");
}

// Covers clicks, keys, pointer, axis, time and a scene change in one script, since hidden state
// carried over from the first run could show up in any of them.
TEST(ScenarioScript, SameScriptRunTwiceGivesTheSameOutput) {
    // The expectations of 0 are meant to fail: a failure prints the actual value, which puts frame
    // counts, positions and speeds into the output being compared.
    const std::string script = "scene Ui\n"
                               "click /Canvas/Play\n"
                               "key-tap Space\n"
                               "pointer-down 50 50\n"
                               "seconds 0.25\n"
                               "pointer-up 50 50\n"
                               "axis Horizontal -0.5\n"
                               "frames 7\n"
                               "click /Canvas/Covered\n"
                               "expect-field ScenarioProbe.frames 0\n"
                               "scene Probe\n"
                               "call ScenarioProbe Scale 0.3\n"
                               "move /Root 0.1 0.2 0.3\n"
                               "seconds 1.7\n"
                               "expect-field ScenarioProbe.frames 0\n"
                               "expect-position /Root/Child 0 0 0\n"
                               "expect-field ScenarioProbe.speed 0\n";
    Outcome first = runScript(script);
    Outcome second = runScript(script);
    // Status 1 confirms that expectations failed. The messages checked below come from early and
    // late lines, so a failed expectation does not end the run.
    EXPECT_EQ(first.status, 1);
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(first.err, second.err);
    EXPECT_EQ(first.gameLog, second.gameLog);
    EXPECT_NE(first.out.find(at(10) + "expected 0, got 27\n"), std::string::npos) << first.out;
    // Only /Root was moved, to (0.1, 0.2, 0.3), yet the child reports y as 1.2: it follows its
    // parent and keeps its own offset of 1.
    EXPECT_NE(first.out.find("expected position (0, 0, 0), got (0.1, 1.2, 0.3)"),
              std::string::npos);
    // Scale multiplies the current speed, so 0.45 is the 1.5 the probe had before the call, times
    // 0.3.
    EXPECT_NE(first.out.find("expected 0, got 0.45"), std::string::npos);
}

} // namespace
} // namespace bf::test

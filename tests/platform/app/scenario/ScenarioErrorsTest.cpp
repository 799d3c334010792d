// Malformed scripts: one line naming the file and line, exit status 2, nothing further run.
// Failed expectations: reported, play goes on, exit status 1 with the counts.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "ScenarioSupport.h"
#include "platform/prefs/OpenPreferences.h"

namespace bf::test {
namespace {

// Runs scripts that go wrong and pins down how each is reported. Three outcomes are kept apart: a
// line found bad before play gives status 2 with nothing run, a line that fails when play reaches
// it gives status 2 after the earlier lines ran, and a failed expectation gives status 1 with play
// going on to the summary. Tables pair one line with its message, and the loops put fixed lines
// around it whose effects show how far the script came. Later tests call runScenario with a path
// or give the options a preferences file.
struct Bad {
    const char* line;
    // Just the text after the file and line, which at() puts in front in the checks.
    const char* message;
};

// Checked before anything runs: the bad line is the third, after a line that would log.
TEST(ScenarioErrors, MalformedLinesAreFoundBeforeAnythingRuns) {
    // These can be judged without a running scene: command names and word counts, the form of each
    // value, the syntax of targets, field names and operation arguments. Columns count from 1, so
    // after the 11 characters of "expect-log " the open quote stands at 12. 3e9 is a whole number
    // but above 2147483647, so it gets the message with the range and not the one for 1.5.
    const std::vector<Bad> cases = {
        {"clik /A", "unknown command \"clik\" (did you mean click?)"},
        {"frames", "frames takes 1 word (frames N), got 0"},
        {"frames 1 2", "frames takes 1 word (frames N), got 2"},
        {"frames 1.5", "\"1.5\" is not a count (a whole number, 0 or more)"},
        {"frames -1", "\"-1\" is not a count (a whole number, 0 or more)"},
        {"frames 20000000", "at most 10000000 frames in one command"},
        {"seconds abc", "\"abc\" is not a number of seconds (0 or more)"},
        {"seconds -1", "\"-1\" is not a number of seconds (0 or more)"},
        {"seconds inf", "\"inf\" is not a number of seconds (0 or more)"},
        {"expect-log two words",
         "expect-log takes 1 word (expect-log TEXT), got 2; quote text with "
         "blanks: \"like this\""},
        {"expect-log \"unterminated", "unterminated quote (opened at column 12)"},
        {"log-mark now", "log-mark takes no words, got 1 word"},
        {"move /A 1 2", "move takes 4 words (move TARGET X Y Z), got 3"},
        {"move /A 1 2 x", "\"x\" is not a number"},
        {"call ScenarioProbe", "call takes 2 or 3 words (call TARGET OP [ARG]), got 1"},
        {"expect-active /A maybe", "\"maybe\" is not true or false"},
        {"set-active /A True", "\"True\" is not true or false"},
        {"network maybe", "\"maybe\" is not on or off"},
        {"ads sometimes",
         "\"sometimes\" is not fill, nofill, reward, noreward, overlay or nooverlay"},
        {"key-tap Enter",
         "unknown key \"Enter\" (keys: A-Z, 0-9, Escape, Space, Left, Right, Up, Down)"},
        {"key-down a", "unknown key \"a\" (keys: A-Z, 0-9, Escape, Space, Left, Right, Up, Down)"},
        {"axis Sideways 1", "unknown joystick axis \"Sideways\" (axes: Horizontal, Vertical)"},
        {"prefs-int Level 1.5", "\"1.5\" is not a whole number"},
        {"prefs-int Level 99999999999", "\"99999999999\" is not a whole number"},
        {"prefs-float Speed fast", "\"fast\" is not a number"},
        {"prefs-int \"\" 1", "empty preferences key"},
        {"expect-log-count x many", "\"many\" is not a count (a whole number, 0 or more)"},
        {"scene No/Such", "scene name \"No/Such\" is not a plain name"},
        {"scene ..", "scene name \"..\" is not a plain name"},
        {"scene-file nowhere.scene.json", "no scene file \"nowhere.scene.json\""},
        {"expect-field \"\" 1", "bad target \"\": empty"},
        {"expect-field / 1", "bad target \"/\": no object name after \"/\""},
        {"expect-field ScenarioProbe. 1", "bad target \"ScenarioProbe.\": no name after \".\""},
        {"expect-field ScenarioProbe[x] 1", "bad target \"ScenarioProbe[x]\": bad index [x]"},
        {"expect-field ScenarioProbe[1 1", "bad target \"ScenarioProbe[1\": \"[\" without \"]\""},
        {"expect-field .count 1", "bad target \".count\": no component type"},
        {"expect-field Foo.bar 1", "unknown component type \"Foo\""},
        {"expect-field scenarioprobe.count 1",
         "unknown component type \"scenarioprobe\" (did you mean ScenarioProbe?)"},
        {"expect-field ScenarioProbe.nope 1", "ScenarioProbe has no field \"nope\""},
        {"expect-field ScenarioProbe.stage.nope 1", "ProbeStage has no field \"nope\""},
        {"expect-field ScenarioProbe.count abc", "\"abc\" is not a number (the field is a int)"},
        {"expect-field ScenarioProbe.count 1.5",
         "\"1.5\" is not a whole number (the field is a int)"},
        {"expect-field ScenarioProbe.flag 1", "\"1\" is not true or false (the field is a bool)"},
        {"set-field ScenarioProbe.count 3e9",
         "\"3e9\" is not a whole number from -2147483648 to 2147483647 (the field is a int)"},
        {"expect-field ScenarioProbe.offset \"1 2\"",
         "\"1 2\" is not 3 numbers like \"1 2 3\" (the field is a vector3)"},
        {"expect-field ScenarioProbe.stage 1",
         "a ProbeStage is not one value; name one of its fields"},
        {"expect-field ScenarioProbe.other Nope.x", "unknown component type \"Nope\""},
        {"set-field ScenarioProbe.spawnable x",
         "ScenarioProbe.spawnable (template) cannot be set from a script"},
        {"set-field ScenarioProbe.numbers 3",
         "ScenarioProbe.numbers (list of int) cannot be set from a script"},
        {"call ScenarioProbe Nope", "ScenarioProbe has no operation \"Nope\""},
        {"call ScenarioProbe Add", "ScenarioProbe.Add takes int, got no argument"},
        {"call ScenarioProbe Add x", "ScenarioProbe.Add takes a whole number, got \"x\""},
        {"call ScenarioProbe Add 2.5", "ScenarioProbe.Add takes a whole number, got \"2.5\""},
        {"call ScenarioProbe Bump 3", "ScenarioProbe.Bump takes no argument, got \"3\""},
        {"call ScenarioProbe Flag yes", "ScenarioProbe.Flag takes true or false, got \"yes\""},
        {"call ScenarioProbe Scale x", "ScenarioProbe.Scale takes a number, got \"x\""},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.line);
        // The Say line and the final expectation stand on either side of the bad line, so a script
        // that started would leave a game log, and one that finished would leave a summary.
        Outcome o = runScript(std::string("scene Probe\ncall ScenarioProbe Say ran\n") + c.line +
                              "\nexpect-field ScenarioProbe.count 0\n");
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, at(3) + c.message + "\n");
        EXPECT_EQ(o.out, "");
        // Stricter than looking for "ran": the Probe scene logs when it starts, so an empty log
        // also means that the scene was not started.
        EXPECT_TRUE(o.gameLog.empty()) << "the script ran before it was checked";
    }
}

// The name is a plain one, unlike No/Such, so what fails is the file: the name plus .scene.json in
// the fixture folder. BF_SOURCE_DIR has to be a string literal, since it is joined to the literals
// beside it at compile time.
TEST(ScenarioErrors, SceneThatIsNotThereIsMalformed) {
    Outcome o = runScript("scene Missing\n");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, at(1) + "no scene \"Missing\" (" BF_SOURCE_DIR
                             "/tests/fixtures/scenario/Missing.scene.json not found)\n");
}

// Only known once the scene runs: the earlier lines ran, the bad one stops play, no summary.
TEST(ScenarioErrors, TargetsAndOperationsThatFailWhenReachedStopPlay) {
    // These need live objects. /Root[7] is well formed, but /Root has 3 children, so its indexes
    // end at 2. ScenarioProbe.stage.nope is found before play, while ScenarioProbe.peer.nope is
    // found here, since it goes through a reference. In the same way Add x is refused before play
    // on ScenarioProbe, and on ScenarioProbe.peer when the call is reached.
    const std::vector<Bad> cases = {
        {"expect-field /Nope.label x", "target /Nope.label: no object \"/Nope\" at the scene root"},
        {"expect-field /Root/Nope.label x", "target /Root/Nope.label: /Root has no child \"Nope\""},
        {"expect-field /Root[7].label x", "target /Root[7].label: /Root has 3 children, no [7]"},
        {"expect-field /Root/Child[0] x",
         "target /Root/Child[0]: /Root/Child has 0 children, no [0]"},
        {"expect-field ScenarioProbe.numbers[9] 1",
         "target ScenarioProbe.numbers[9]: ScenarioProbe.numbers has 3 elements, no [9]"},
        {"expect-field /Root.Canvas.sortOrder 1",
         "target /Root.Canvas.sortOrder: /Root has no Canvas component"},
        {"expect-field /Root.nofield 1",
         "target /Root.nofield: /Root has no component type or field \"nofield\""},
        {"expect-field /Root/Child.label x",
         "target /Root/Child.label: /Root/Child has no component type or field \"label\""},
        {"expect-field ScenarioProbe.count.x 1",
         "target ScenarioProbe.count.x: ScenarioProbe.count is a int and has no field \"x\""},
        {"expect-field ScenarioProbe.peer.nope 1",
         "target ScenarioProbe.peer.nope: ScenarioProbe.peer (ScenarioProbe) has no field "
         "\"nope\""},
        {"expect-field ScenarioProbe.count[0] 1",
         "target ScenarioProbe.count[0]: ScenarioProbe.count is a int, not a list"},
        {"expect-field Canvas.sortOrder 0",
         "target Canvas.sortOrder: no Canvas component in the scene"},
        {"expect-field /Root 1",
         "expect-field needs a field; /Root is an object (use expect-same to compare objects)"},
        {"expect-field /Root.ScenarioProbe 1",
         "expect-field needs a field; /Root.ScenarioProbe is a component (use expect-same to "
         "compare components)"},
        {"expect-field /Other.count x", "/Other.count: \"x\" is not a number (the field is a int)"},
        {"set-field /Root 1", "set-field needs a field; /Root is an object"},
        {"set-field /Other.count x", "/Other.count: \"x\" is not a number (the field is a int)"},
        {"set-field ScenarioProbe.other /Nope",
         "target /Nope: no object \"/Nope\" at the scene root"},
        {"set-field ScenarioProbe.peer /Root/Child",
         "/Root/Child has no component a Ref<ScenarioProbe> can hold"},
        {"expect-position ScenarioProbe.count 1 2 3",
         "target ScenarioProbe.count: ScenarioProbe.count is a int, not an object"},
        {"call /Root/Child Bump", "no component of /Root/Child has an operation \"Bump\""},
        {"call /Other.ScenarioProbe Nope", "ScenarioProbe has no operation \"Nope\""},
        {"call ScenarioProbe.peer Add x", "ScenarioProbe.Add takes a whole number, got \"x\""},
        {"call ScenarioProbe.count Bump",
         "target ScenarioProbe.count: ScenarioProbe.count is a int, not a component"},
        {"expect-anim-bool /Door Nope true",
         "/Door.AnimationController has no bool parameter \"Nope\""},
        {"expect-anim-bool /Root IsOpen true", "/Root has no AnimationController"},
        {"scene Broken",
         "scene \"Broken\" did not load: " BF_SOURCE_DIR
         "/tests/fixtures/scenario/Broken.scene.json: objects[0].components[0].type: "
         "unknown component type \"NoSuchType\""},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.line);
        Outcome o = runScript(std::string("scene Probe\nexpect-field ScenarioProbe.count 5\n") +
                              c.line + "\ncall ScenarioProbe Say after\n");
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, at(2) + "expected 5, got 2\n"); // reported before; no summary after
        EXPECT_EQ(o.err, at(3) + c.message + "\n");
        EXPECT_EQ(std::count(o.gameLog.begin(), o.gameLog.end(), "after"), 0);
    }
}

// An expectation that does not hold, with the text that follows the line number in the output.
// Play continues after it, unlike after a Bad line.
struct Failure {
    const char* line;
    const char* message;
};

// Some values lie just outside the tolerance: speed 1.5002 is off by 0.0002 and fails, while
// 1.50009 passes in the command tests; a z of 3.002 fails where 3.0009 passes. expect-same takes
// its second target as the expected side, so count against label says expected "root", got 2, and
// comparing different kinds is a failure, not a stop. When no log line matches, the message quotes
// the last one logged.
TEST(ScenarioErrors, FailedExpectationsSayWhatWasExpectedAndWhatWasThere) {
    const std::vector<Failure> cases = {
        {"expect-field ScenarioProbe.count 3", "expected 3, got 2"},
        {"expect-field ScenarioProbe.label x", "expected \"x\", got \"root\""},
        {"expect-field ScenarioProbe.speed 1.5002", "expected 1.5002, got 1.5"},
        {"expect-field ScenarioProbe.flag false", "expected false, got true"},
        {"expect-field ScenarioProbe.offset \"1 2 4\"", "expected (1, 2, 4), got (1, 2, 3)"},
        {"expect-field ScenarioProbe.turn \"0 0 90\"", "expected (0, 0, 90), got (0, 90, 0)"},
        {"expect-field ScenarioProbe.numbers 2", "expected 2 elements, got [4, 5, 6]"},
        {"expect-field ScenarioProbe.other null", "expected null, got /Root/Child"},
        {"expect-field ScenarioProbe.other /Other", "expected /Other, got /Root/Child"},
        {"expect-field ScenarioProbe.icon moon", "expected \"moon\", got \"star\""},
        {"expect-same ScenarioProbe.other /Other", "expected /Other, got /Root/Child"},
        {"expect-same ScenarioProbe.peer /Root", "expected /Root, got /Other.ScenarioProbe"},
        {"expect-same ScenarioProbe.stage ScenarioProbe.stages[0]",
         "expected {name: \"a\", level: 1}, got {name: \"first\", level: 1}"},
        {"expect-same ScenarioProbe.count ScenarioProbe.label", "expected \"root\", got 2"},
        {"expect-active /Root/Hidden true", "expected active, got inactive"},
        {"expect-active /Root false", "expected inactive, got active"},
        {"expect-position /Root 0 0 0", "expected position (0, 0, 0), got (1, 2, 3)"},
        {"expect-position /Root 1 2 3.002", "expected position (1, 2, 3.002), got (1, 2, 3)"},
        {"expect-log nothing",
         "expected log line \"nothing\", got none (last line: \"probe other started\")"},
        {"expect-no-log \"probe root started\"",
         "expected no log line \"probe root started\", got 1 time"},
        {"expect-log-count \"probe root started\" 2",
         "expected log line \"probe root started\" 2 times, got 1 time"},
        {"expect-prefs-int Level 3", "expected Level = 3, got Level missing"},
        {"expect-prefs-float Level 3", "expected Level = 3, got Level missing"},
        {"expect-scene Second", "expected scene \"Second\", got scene \"Probe\""},
        {"expect-timescale 0", "expected time scale 0, got 1"},
        {"expect-volume 0.5", "expected volume 0.5, got 1"},
        {"expect-anim-bool /Door IsOpen true", "expected IsOpen true, got false"},
    };
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.line);
        // The extra expectation holds, so 1 passed shows that play went on, and status 1 shows
        // that a later pass does not make up for the failure.
        Outcome o = runScript(std::string("scene Probe\n") + c.line + "\nexpect-scene Probe\n");
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.out, at(2) + c.message + "\n1 passed, 1 failed\n");
    }
}

// An angle off by 0.02 degrees fails, while 0.009 passes in the command tests. For expect-input
// the form of the expected value decides what is read: true asks for a button, a number for an
// axis.
TEST(ScenarioErrors, FailedLookExpectationsSayWhatWasThere) {
    const std::vector<Failure> cases = {
        {"expect-rotation /Crate 0 0 0", "expected rotation (0, 0, 0), got (0, 90, 0)"},
        {"expect-rotation /Crate 0 90.02 0", "expected rotation (0, 90.02, 0), got (0, 90, 0)"},
        {"expect-tag /Crate Body", "expected tag \"Body\", got \"Pick\""},
        {"expect-layer /Crate 3", "expected layer 3, got 8"},
        {"expect-input Jump true", "expected button \"Jump\" true, got false"},
        {"expect-input Throttle 1", "expected axis \"Throttle\" 1, got 0"},
    };
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.line);
        Outcome o = runScript(std::string("scene Looks\n") + c.line + "\n");
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.out, at(2) + c.message + "\n0 passed, 1 failed\n");
    }
}

// Some of these hold a bad word, such as layer 32 where 31 is the last; others name something that
// exists but does not fit, such as an object where a component is needed, or a material colour
// that can be read but not set. The output stays empty in each case, because a stopped script
// prints no summary.
TEST(ScenarioErrors, LookLinesThatCannotBeCarriedOutStopPlay) {
    const std::vector<Bad> cases = {
        {"expect-layer /Crate 32", "\"32\" is not a layer (0 to 31)"},
        {"expect-input Jump maybe", "\"maybe\" is not true, false or a number"},
        {"set-enabled /Crate true",
         "set-enabled needs a component; /Crate is an object; name one of its components "
         "(/Crate.Type)"},
        {"expect-field /Crate.material.shine 1",
         "target /Crate.material.shine: /Crate.material is a material; it has color and "
         "offset, no \"shine\""},
        {"set-field /Crate.material.color \"0 0 0 1\"",
         "/Crate.material.color (colour) cannot be set from a script"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.line);
        Outcome o = runScript(std::string("scene Looks\n") + c.line + "\n");
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, at(2) + c.message + "\n");
    }
}

// Preferences need no scene. A stored value keeps its kind and is not converted: Coins holds the
// int 3, so expecting the float 3 fails although the numbers agree. expect-prefs-missing also
// names the kind it found.
TEST(ScenarioErrors, PrefsOfTheOtherKindAreNamedAsSuch) {
    Outcome o = runScript("prefs-float Level 2.5\nprefs-int Coins 3\nexpect-prefs-int Level 2\n"
                          "expect-prefs-float Coins 3\nexpect-prefs-missing Coins\n");
    EXPECT_EQ(o.out, at(3) + "expected Level = 2, got Level holds the float 2.5\n" + at(4) +
                         "expected Coins = 3, got Coins holds the int 3\n" + at(5) +
                         "expected Coins missing, got Coins holds the int 3\n0 passed, 3 failed\n");
    EXPECT_EQ(o.status, 1);
}

TEST(ScenarioErrors, PlayGoesOnAfterAFailureAndTheCountsAreTheLastLine) {
    Outcome o = runScript("# a comment\n\nscene Probe   # trailing comment\n"
                          "expect-field ScenarioProbe.count 3\n"
                          "call ScenarioProbe Bump\n"
                          "expect-field ScenarioProbe.count 3\n"
                          "expect-field ScenarioProbe.label nope\n"
                          "\texpect-scene Probe\r\n");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, at(4) + "expected 3, got 2\n" + at(7) + "expected \"nope\", got \"root\"\n" +
                         "2 passed, 2 failed\n");
}

// Some editors put the bytes EF BB BF at the start of a UTF-8 file. Left in place they would
// become part of the first word, which would then no longer read as scene. In the literal the last
// escape ends before the s, because s is not a hex digit.
TEST(ScenarioErrors, ScriptSavedWithAByteOrderMarkRunsAsWritten) {
    Outcome o = runScript("\xEF\xBB\xBFscene Probe\r\nexpect-scene Probe\r\n");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, "1 passed, 0 failed\n");
}

// With no expectations none can fail, hence status 0. That is why a script that cannot be read has
// to be told apart from an empty one, as the tests for a missing file and a folder do.
TEST(ScenarioErrors, EmptyScriptHoldsWithNoExpectations) {
    Outcome o = runScript("# nothing to do\n");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "0 passed, 0 failed\n");
}

// The line is well formed, so it is finding the target that fails. With no scene loaded the root
// has no objects, and the message is the same as for a wrong name in a loaded scene.
TEST(ScenarioErrors, TargetsBeforeAnySceneDoNotResolve) {
    Outcome o = runScript("expect-active /Root true\n");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, at(1) + "target /Root: no object \"/Root\" at the scene root\n");
}

// Calls runScenario itself, since runScript is given the text and not a file. The message has the
// path but no line number, because no line was read.
TEST(ScenarioErrors, MissingScriptFileIsMalformed) {
    CommandLine cl;
    cl.scenario = testing::TempDir() + "no-such.scenario";
    testing::internal::CaptureStderr();
    int status = runScenario(cl);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err, cl.scenario + ": cannot read the scenario script\n");
}

// On some platforms a folder can be opened like a file and fails just when it is read, which could
// pass for an empty script with status 0. TempDir() serves as a folder that exists, and the empty
// output shows that no summary was printed.
TEST(ScenarioErrors, FolderGivenAsTheScriptIsMalformedNotAnEmptyScript) {
    CommandLine cl;
    cl.scenario = testing::TempDir();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = runScenario(cl);
    std::string err = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 2);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, cl.scenario + ": cannot read the scenario script (it is a folder)\n");
}

TEST(ScenarioErrors, ScriptFileFromTheCommandLineRunsWithItsNameInMessages) {
    CommandLine cl;
    cl.scenario = testing::TempDir() + "from-file.scenario";
    // The stream is a temporary: it is destroyed, and so written out and closed, at the end of
    // this statement, before runScenario opens the file.
    std::ofstream(cl.scenario) << "prefs-int A 1\nexpect-prefs-int A 2\nexpect-prefs-int A 1\n";
    testing::internal::CaptureStdout();
    int status = runScenario(cl);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, cl.scenario + ":2: expected A = 2, got A = 1\n1 passed, 1 failed\n");
}

// Four runs whose order matters: the malformed script must leave the file without the key, the
// next one writes 1, the third reads it back in a run of its own, and the last is given no file
// and finds nothing.
TEST(ScenarioErrors, PreferencesFileIsUsedWhenGivenAndUntouchedByAMalformedScript) {
    std::string path = testing::TempDir() + "scenario-prefs.sqlite";
    // A file left by an earlier test run would already hold Ran and make the hasKey check below
    // fail.
    std::filesystem::remove(path);
    ScenarioOptions options = fixtureOptions();
    options.prefs = path;
    // frames x is the bad line; the prefs-int before it is valid and would store 1 if lines ran as
    // they were read.
    Outcome bad = runScript("prefs-int Ran 1\nframes x\n", options);
    EXPECT_EQ(bad.status, 2);
    EXPECT_FALSE(openPreferences(path)->hasKey("Ran"));
    Outcome good = runScript("prefs-int Ran 1\n", options);
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(openPreferences(path)->getInt("Ran"), 1);
    Outcome again = runScript("expect-prefs-int Ran 1\n", options);
    EXPECT_EQ(again.out, "1 passed, 0 failed\n");
    Outcome memory = runScript("expect-prefs-missing Ran\n"); // memory by default
    EXPECT_EQ(memory.out, "1 passed, 0 failed\n");
}

} // namespace
} // namespace bf::test

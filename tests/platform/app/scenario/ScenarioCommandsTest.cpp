// Each command on the tiny fixture scenes: the script holds when the command did its work.
#include <algorithm>

#include <gtest/gtest.h>

#include "ScenarioSupport.h"

namespace bf::test {
namespace {

// Feeds short scenario scripts to runScript and compares the exit status, the output and the error
// text with fixed expectations. Where expectations hold, expectAllHold puts a scene line in front
// of each case, so every case loads its scene again and starts from the fixture's values. Scripts
// that fail have tables and loops of their own, because status 1 leaves its message in the output
// and status 2 leaves it in the error text. The pointer tests build their scripts from pieces and
// vary the screen size through the options.
struct Case {
    const char* script;
    int passed; // expectations the script holds
};

// Runs each case as its own script and wants no error text, status 0 and nothing but the summary
// line. The count is part of the check, so an expectation that was skipped or counted twice fails
// the test as well. A case with two expectations must print "2 passed, 0 failed"; a failed
// expectation would add a line of its own.
void expectAllHold(const char* prelude, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Outcome o = runScript(std::string(prelude) + "\n" + c.script + "\n");
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.out, std::to_string(c.passed) + " passed, 0 failed\n");
        EXPECT_EQ(o.status, 0);
    }
}

// A target starts with a component type or with a slash, which walks object names from the scene
// root. Indexes and names then narrow it: /Root[2].label takes the third child of /Root, Hidden,
// and finds the field without the component type being named. An index on a component goes to the
// children of its object, so ScenarioProbe[0] is /Root/Child. A path also reaches inactive
// objects, as the Hidden cases show.
TEST(ScenarioCommands, TargetsReachFieldsObjectsAndComponents) {
    // Numbers are compared with a small tolerance: speed 1.5 passes for 1.50009, and a z of 3 for
    // 3.0009. Angles are compared up to whole turns, so 360 450 0 equals 0 90 0, as 450 - 360 =
    // 90. A list set against a plain number is compared by its length: numbers holds for 3, while
    // numbers[1] is the element 5. /Root/Dotted.Name must stay one object name although a dot
    // elsewhere begins a type or field.
    expectAllHold(
        "scene Probe",
        {
            {"expect-field ScenarioProbe.label root", 1}, // first active in creation order
            {"expect-field ScenarioProbe.count 2", 1},
            {"expect-field ScenarioProbe.speed 1.5", 1},
            {"expect-field ScenarioProbe.speed 1.50009", 1},
            {"expect-field ScenarioProbe.flag true", 1},
            {"expect-field ScenarioProbe.offset \"1 2 3\"", 1},
            {"expect-field ScenarioProbe.offset 1,2,3", 1},
            {"expect-field ScenarioProbe.tint \"1 0 0\"", 1},
            {"expect-field ScenarioProbe.turn \"0 90 0\"", 1},
            {"expect-field ScenarioProbe.turn \"360 450 0\"", 1},
            {"expect-field ScenarioProbe.numbers 3", 1},
            {"expect-field ScenarioProbe.numbers[1] 5", 1},
            {"expect-field ScenarioProbe.stage.name first", 1},
            {"expect-field ScenarioProbe.stages[1].level 2", 1},
            {"expect-field ScenarioProbe.icon star", 1},
            {"expect-field ScenarioProbe.spawnable \"\"", 1},
            {"expect-field ScenarioProbe.other /Root/Child", 1},
            {"expect-field ScenarioProbe.peer.label other", 1},
            {"expect-field ScenarioProbe.peer.peer.label root", 1},
            {"expect-field /Other.ScenarioProbe.label other", 1},
            {"expect-field /Other.label other", 1},
            {"expect-field /Root/Hidden.ScenarioProbe.label hidden", 1},
            {"expect-field /Root[2].label hidden", 1},
            {"expect-field ProbeSingleton.value 2", 1}, // its instance, not the first one
            {"expect-field /FirstSingle.ProbeSingleton.value 1", 1},
            {"expect-field /Door.AnimationController.controller Door", 1},
            {"expect-field /Door.controller Door", 1},
            {"expect-same ScenarioProbe.other /Root/Child", 1},
            {"expect-same ScenarioProbe.other /Root[0]", 1},
            {"expect-same ScenarioProbe.other ScenarioProbe[0]", 1},
            {"expect-same ScenarioProbe.peer /Other.ScenarioProbe", 1},
            {"expect-same ScenarioProbe.peer /Other", 1},
            {"expect-same ScenarioProbe.icon /Other.ScenarioProbe.icon", 1},
            {"expect-same ScenarioProbe.offset /Other.offset", 1},
            {"expect-same ScenarioProbe /Root.ScenarioProbe", 1},
            {"expect-same /Root/Dotted.Name /Root[1]", 1},
            {"expect-same ScenarioProbe.peer.other ScenarioProbe.peer.other", 1},
            {"expect-active /Root/Hidden false", 1},
            {"expect-active /Root/Child true", 1},
            {"expect-active ScenarioProbe.other true", 1},
            {"expect-position /Root/Child 1 3 3", 1},
            {"expect-position ScenarioProbe 1 2 3.0009", 1},
            {"expect-position /Root/Dotted.Name 6 2 3", 1},
            {"expect-timescale 1", 1},
            {"expect-scene Probe", 1},
            {"expect-prefs-missing Level", 1},
            {"expect-log \"probe root started\"", 1},
            {"expect-log-count \"probe root started\" 1", 1},
            {"expect-no-log \"probe hidden started\"", 1},
            {"expect-volume 1", 1},
        });
}

// A rotation is read in world space and compared up to whole turns: 360 450 -360 becomes 0 90 0,
// and 90.009 still passes for 90. LooksProbe in expect-tag shows that a component can stand for
// its object. Before anything is held or tilted, the button reads false and the axis 0.
TEST(ScenarioCommands, RotationsTagsLayersMaterialsAndInputsAreRead) {
    // The material cases rely on Crate and Twin sharing one asset at first. TintOwn turns Crate
    // green, 0 1 0 1, and leaves Twin red. ScrollShared 0.5 moves both offsets when it runs alone;
    // after TintOwn, Crate still reads 0.25 from its own copy while Twin reads 0.5.
    expectAllHold(
        "scene Looks",
        {
            {"expect-rotation /Crate 0 90 0", 1},
            {"expect-rotation /Crate 360 450 -360", 1},
            {"expect-rotation /Crate 0 90.009 0", 1},
            {"expect-rotation /Crate/Lid 30 90 0", 1}, // in the world, through its parent
            {"expect-rotation /Plain 0 0 0", 1},
            {"expect-rotation /Plain 360 -360 720", 1},
            {"expect-tag /Crate Pick", 1},
            {"expect-tag LooksProbe Pick", 1},
            {"expect-tag /Plain Untagged", 1},
            {"expect-layer /Crate 8", 1},
            {"expect-layer /Plain 0", 1},
            {"expect-field /Crate.MeshRenderer.material.color \"1 0 0 1\"", 1},
            {"expect-field /Crate.material.offset \"0.25 0\"", 1},
            {"expect-field /Twin.MeshRenderer.extraMaterials[0].color \"0 0 1 1\"", 1},
            {"expect-same /Crate.material.color /Twin.material.color", 1},
            // An own copy is read once the renderer holds one; the shared asset stays.
            {"call LooksProbe TintOwn\nexpect-field /Crate.material.color \"0 1 0 1\"\n"
             "expect-field /Twin.material.color \"1 0 0 1\"",
             2},
            {"call LooksProbe ScrollShared 0.5\nexpect-field /Crate.material.offset \"0.5 0\"\n"
             "expect-field /Twin.material.offset \"0.5 0\"",
             2},
            {"call LooksProbe TintOwn\ncall LooksProbe ScrollShared 0.5\n"
             "expect-field /Crate.material.offset \"0.25 0\"\n"
             "expect-field /Twin.material.offset \"0.5 0\"",
             2},
            {"expect-input Jump false\nexpect-input Throttle 0", 2},
            {"call LooksProbe Hold Jump\nexpect-input Jump true\ncall LooksProbe Let Jump\n"
             "expect-input Jump false",
             2},
            {"call LooksProbe Tilt -0.5\nexpect-input Throttle -0.5", 1},
        });
}

// log-mark comes first so that the log expectations look just at lines written after it, and not
// at those from the start of the scene. The probe starts enabled, so switching it off and on logs
// one line for each change, and the second case shows that enabling it again logs nothing.
TEST(ScenarioCommands, SetEnabledSwitchesAComponent) {
    expectAllHold("scene Looks",
                  {
                      {"log-mark\nset-enabled LooksProbe false\nexpect-log \"looks disabled\"\n"
                       "set-enabled /Crate.LooksProbe true\nexpect-log \"looks enabled\"",
                       2},
                      {"log-mark\nset-enabled LooksProbe true\nexpect-no-log \"looks enabled\"", 1},
                  });
}

// The expected numbers follow from the fixture's values: count 2 becomes 3 after Bump and 7 after
// Add 5, and Scale 2 turns speed 1.5 into 3. move sets a world position and carries the children
// along: /Root going from 1 2 3 to 0 0 0 takes Child from 1 3 3 to 0 1 0. Once /Root is inactive,
// ScenarioProbe means the next active one, on /Other. A log line must match as a whole, so
// "Score:" does not match "Score: ".
TEST(ScenarioCommands, CommandsChangeTheWorld) {
    // Time runs at 60 frames a second on top of the first frame: seconds 0.5 gives 1 + 30 = 31,
    // and 0.01, just 0.6 of a frame, still runs one. A scene that the game loads itself through
    // LoadScene is given a frame before expect-scene looks for it. Keys and axes reach the game
    // with the next frame: key-tap logs its press in one frame and its release in the following
    // one, a held key logs one press, and axis 2 is limited to 1.00.
    expectAllHold(
        "scene Probe",
        {
            {"call ScenarioProbe Bump\nexpect-field ScenarioProbe.count 3", 1},
            {"call ScenarioProbe Add 5\nexpect-field ScenarioProbe.count 7", 1},
            {"call ScenarioProbe Add +5.0\nexpect-field ScenarioProbe.count 7", 1},
            {"call /Other Add 5\nexpect-field /Other.count 5", 1},
            {"call ScenarioProbe.peer Add 4\nexpect-field /Other.count 4", 1},
            {"call ScenarioProbe Scale 2\nexpect-field ScenarioProbe.speed 3", 1},
            {"call ScenarioProbe Flag false\nexpect-field ScenarioProbe.flag false", 1},
            {"call ScenarioProbe.peer Say hello\nexpect-log hello", 1},
            {"call ScenarioProbe Say \"Score: \"\nexpect-log \"Score: \"\nexpect-no-log Score:", 2},
            {"call ScenarioProbe Say \"say \\\"hi\\\"\"\nexpect-log \"say \\\"hi\\\"\"", 1},
            {"set-field ScenarioProbe.count 9\nexpect-field ScenarioProbe.count 9", 1},
            {"set-field ScenarioProbe.label \"two words\"\nexpect-field ScenarioProbe.label \"two "
             "words\"",
             1},
            {"set-field ScenarioProbe.label \"\"\nexpect-field ScenarioProbe.label \"\"", 1},
            {"set-field ScenarioProbe.offset \"4 5 6\"\nexpect-field ScenarioProbe.offset 4,5,6",
             1},
            {"set-field ScenarioProbe.turn \"0 0 90\"\nexpect-field ScenarioProbe.turn \"0 0 90\"",
             1},
            {"set-field ScenarioProbe.stages[0].name z\nexpect-field ScenarioProbe.stages[0].name "
             "z",
             1},
            {"set-field ScenarioProbe.numbers[2] 8\nexpect-field ScenarioProbe.numbers[2] 8", 1},
            {"set-field ScenarioProbe.other /Other\nexpect-same ScenarioProbe.other /Other", 1},
            {"set-field ScenarioProbe.peer /Root/Hidden\nexpect-field ScenarioProbe.peer.label "
             "hidden",
             1},
            {"set-field ScenarioProbe.peer ScenarioProbe\nexpect-field ScenarioProbe.peer "
             "ScenarioProbe",
             1},
            {"set-field ScenarioProbe.other null\nexpect-field ScenarioProbe.other null", 1},
            {"set-field ScenarioProbe.icon moon\nexpect-field ScenarioProbe.icon moon", 1},
            {"set-field ProbeSingleton.value 5\nexpect-field /MainSingle.value 5", 1},
            {"set-active /Root false\nexpect-active /Root/Child false\nexpect-field "
             "ScenarioProbe.label other",
             2},
            {"set-active /Root/Hidden true\nframes 1\nexpect-log \"probe hidden started\"", 1},
            {"move /Root 0 0 0\nexpect-position /Root/Child 0 1 0", 1},
            {"move /Root/Child 0 0 0\nexpect-position /Root/Child 0 0 0", 1},
            {"prefs-int Level 4\nexpect-prefs-int Level 4", 1},
            {"prefs-float Speed 0.25\nexpect-prefs-float Speed 0.25", 1},
            {"prefs-int Level 4\nprefs-int Level -2\nexpect-prefs-int Level -2", 1},
            {"log-mark\nexpect-no-log \"probe root started\"\ncall ScenarioProbe Say x\nexpect-log "
             "x",
             2},
            {"log-mark\ncall ScenarioProbe Say x\ncall ScenarioProbe Say x\nexpect-log-count x 2",
             1},
            // The scene's first frame has run when `scene` returns: frames counts it.
            {"expect-field ScenarioProbe.frames 1\nframes 10\nexpect-field ScenarioProbe.frames 11",
             2},
            {"seconds 0.5\nexpect-field ScenarioProbe.frames 31", 1},
            {"seconds 1\nexpect-field ScenarioProbe.frames 61", 1},
            {"seconds 0.01\nexpect-field ScenarioProbe.frames 2", 1},
            {"frames 0\nseconds 0\nexpect-field ScenarioProbe.frames 1", 1},
            {"scene Second\nexpect-scene Second\nexpect-log \"probe second started\"\n"
             "expect-field ScenarioProbe.frames 1",
             3},
            {"call ScenarioProbe LoadScene Second\nframes 1\nexpect-scene Second", 1},
            {"scene-file tests/fixtures/scenario/Second.scene.json\nexpect-scene Second\n"
             "expect-field ScenarioProbe.frames 1",
             2},
            {"scene-file Second.scene.json\nexpect-scene Second", 1}, // beside the script
            {"call ScenarioProbe SetVolume 0.5\nexpect-volume 0.5", 1},
            {"network off\ncall ScenarioProbe ReportNetwork\nnetwork on\ncall ScenarioProbe "
             "ReportNetwork\n"
             "expect-log \"network off\"\nexpect-log \"network on\"",
             2},
            {"ads nofill\nads noreward\ncall ScenarioProbe ReportAds\nads fill\nads reward\n"
             "call ScenarioProbe ReportAds\nexpect-log \"fill no, reward no\"\nexpect-log \"fill "
             "yes, reward yes\"",
             2},
            {"expect-anim-bool /Door IsOpen false\ncall /Door.AnimationController setTrue IsOpen\n"
             "expect-anim-bool /Door IsOpen true\nexpect-anim-bool /Door.AnimationController "
             "IsOpen true",
             3},
            {"key-tap A\nframes 1\nexpect-log \"A pressed\"\nexpect-no-log \"A released\"\nframes "
             "1\n"
             "expect-log \"A released\"",
             3},
            {"key-down Space\nframes 3\nexpect-log-count \"Space pressed\" 1\nexpect-no-log "
             "\"Space released\"\n"
             "key-up Space\nframes 1\nexpect-log \"Space released\"",
             3},
            {"key-tap 7\nframes 2\nkey-tap Escape\nframes 2\nkey-tap Left\nframes 2\nexpect-log "
             "\"7 pressed\"\n"
             "expect-log \"Escape pressed\"\nexpect-log \"Left released\"",
             3},
            {"pointer-down 10 20\nframes 1\npointer-move 30 40\npointer-up 30 40\nframes 1\n"
             "expect-log \"pointer down 10 20\"\nexpect-log \"pointer up 30 40\"",
             2},
            {"axis Horizontal 0.5\nframes 1\nexpect-log \"axis 0.50\"\naxis Horizontal 2\nframes "
             "1\n"
             "expect-log \"axis 1.00\"",
             2},
        });
}

// A clip name narrows the question: /Speaker is playing, yet "false boop" holds because the clip
// is beep. The clip played once is over after 0.3 seconds, which is 18 frames. The mixer starts at
// -10, and a request for 90 ends at 20, the top of its range. expect-opened compares the last
// address, so the market one replaces the one before it, while the file address is not recorded.
TEST(ScenarioCommands, ServiceExpectationsReadWhatTheGameAsked) {
    // Asking for an ad and showing it are counted apart. LoadBanner false is recorded as npa and
    // true as personal, and expect-ad-request looks at the latest request of its kind. The banner
    // is not there right after ShowBanner but is after frames 1, and the interstitial gets a frame
    // between load and show. With the network off, the interstitial request still counts as 1
    // while the shows stay at 0.
    expectAllHold(
        "scene Services",
        {
            // Sources: whether anything sounds, and which clips.
            {"expect-playing /Speaker false\nexpect-playing /Speaker false beep", 2},
            {"call /Speaker.AudioSource Play\nexpect-playing /Speaker true\n"
             "expect-playing /Speaker.AudioSource true beep\nexpect-playing /Speaker false boop",
             3},
            {"call /Speaker.AudioSource PlayOneShot boop\nexpect-playing /Speaker true boop\n"
             "expect-playing /Speaker false beep\nseconds 0.3\nexpect-playing /Speaker false",
             3},
            {"call /Speaker.AudioSource Play\ncall /Speaker.AudioSource Stop\n"
             "expect-playing ServicesProbe false beep",
             1},
            {"expect-playing /Quiet false", 1},
            // The mixer's parameters: the default, then what was set (clamped to its range).
            {"expect-mixer Probe Music -10", 1},
            {"call ServicesProbe Mix -3.5\nexpect-mixer Probe Music -3.5", 1},
            {"call ServicesProbe Mix 90\nexpect-mixer Probe Music 20", 1},
            // The ad SDK: initialisations, requests with their consent, shows, the banner.
            {"expect-ad-inits 0\ncall ServicesProbe InitAds\ncall ServicesProbe InitAds\n"
             "expect-ad-inits 2",
             2},
            {"expect-ad-consent unset\ncall ServicesProbe Consent false\n"
             "expect-ad-consent false\ncall ServicesProbe Consent true\nexpect-ad-consent true",
             3},
            {"expect-ad-requests banner 0\ncall ServicesProbe LoadBanner false\n"
             "expect-ad-requests banner 1\nexpect-ad-request banner npa\n"
             "call ServicesProbe LoadBanner true\nexpect-ad-request banner personal\n"
             "expect-ad-requests banner 2\nexpect-ad-requests interstitial 0",
             6},
            {"call ServicesProbe LoadBanner true\ncall ServicesProbe ShowBanner\n"
             "expect-banner false\nframes 1\nexpect-banner true",
             2},
            {"call ServicesProbe LoadInterstitial true\nframes 1\n"
             "call ServicesProbe ShowInterstitial\nexpect-ad-shows interstitial 1\n"
             "expect-ad-shows rewarded 0\nexpect-ad-request interstitial personal",
             3},
            {"network off\ncall ServicesProbe LoadInterstitial false\nframes 1\n"
             "call ServicesProbe ShowInterstitial\nexpect-ad-shows interstitial 0\n"
             "expect-ad-requests interstitial 1",
             2},
            // Addresses opened and the quit request.
            {"expect-opened \"\"\nexpect-quit false", 2},
            {"call ServicesProbe Open https://example.org/a\n"
             "call ServicesProbe Open market://details?id=x\n"
             "expect-opened market://details?id=x",
             1},
            {"call ServicesProbe Open \"file:///etc/passwd\"\nexpect-opened \"\"", 1},
            {"call ServicesProbe Quit\nexpect-quit true", 1},
        });
}

TEST(ScenarioCommands, ServiceExpectationsSayWhatWasThere) {
    struct Fail {
        // May begin with set-up lines, but the failing expectation has to be the last line and the
        // only expectation, since the loop derives the line number and the counts from that.
        const char* lines;
        std::string message;
    };
    const std::vector<Fail> fails = {
        {"expect-playing /Speaker true", "expected playing, got nothing playing"},
        {"call /Speaker.AudioSource Play\nexpect-playing /Speaker true boop",
         "expected playing \"boop\", got playing \"beep\""},
        {"call /Speaker.AudioSource Play\nexpect-playing /Speaker false",
         "expected nothing playing, got playing \"beep\""},
        {"expect-mixer Probe Music 0", "expected Probe.Music 0, got -10"},
        {"expect-banner true", "expected banner showing, got no banner showing"},
        {"expect-ad-inits 1", "expected 1 initialisation, got 0 initialisations"},
        {"expect-ad-requests rewarded 2", "expected 2 rewarded requests, got 0 rewarded requests"},
        {"expect-ad-request banner npa",
         "expected the last banner request npa, got no banner request"},
        {"call ServicesProbe LoadBanner true\nexpect-ad-request banner npa",
         "expected the last banner request npa, got personal"},
        {"expect-ad-shows interstitial 1",
         "expected 1 interstitial show, got 0 interstitial shows"},
        {"expect-ad-consent true", "expected mediation consent true, got unset"},
        {"expect-opened https://example.org",
         "expected the last address opened \"https://example.org\", got none"},
        {"call ServicesProbe Open https://a.org\nexpect-opened \"\"",
         "expected no address opened, got \"https://a.org\""},
        {"expect-quit true", "expected a quit request, got no quit request"},
    };
    for (const Fail& f : fails) {
        SCOPED_TRACE(f.lines);
        const std::string script = std::string("scene Services\n") + f.lines + "\n";
        // Every line ends in a newline, so the number of newlines is the number of the last line:
        // the scene line, a call and the expectation give 3.
        const int line = static_cast<int>(std::count(script.begin(), script.end(), '\n'));
        Outcome o = runScript(script);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.out, at(line) + f.message + "\n0 passed, 1 failed\n");
    }
}

// These lines cannot be answered at all: the object has no AudioSource, the mixer lacks the
// parameter, a word is outside the accepted set, or there are too many words. So the script ends
// with status 2 and a message in the error text, rather than with status 1 as for an expectation
// that does not hold.
TEST(ScenarioCommands, ServiceExpectationsStopOnWhatIsNotThere) {
    struct Bad {
        const char* line;
        std::string message;
    };
    const std::vector<Bad> cases = {
        {"expect-playing /Plain true", "/Plain has no AudioSource"},
        {"expect-mixer Probe Volume 0", "audio mixer \"Probe\" has no parameter \"Volume\""},
        {"expect-ad-request popup npa", "\"popup\" is not banner, interstitial or rewarded"},
        {"expect-ad-request banner maybe", "\"maybe\" is not personal or npa"},
        {"expect-ad-consent yes", "\"yes\" is not true, false or unset"},
        {"expect-playing /Speaker true beep boop",
         "expect-playing takes 2 or 3 words (expect-playing TARGET true/false [CLIP]), got 4; "
         "quote text with blanks: \"like this\""},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.line);
        Outcome o = runScript(std::string("scene Services\n") + c.line + "\n");
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, at(2) + c.message + "\n");
    }
}

// click, press and release count as expectations themselves, which is why a click and one
// expect-field give 2 passed. The Play button acts on release: count is 0 after press and 1 after
// release, which makes 4 with both reads. A click on the Label inside Play works the button that
// contains it. set-active and set-field do not count, so the cases that first change an element
// stay at 2.
TEST(ScenarioCommands, ClicksGoThroughThePointerRouting) {
    // Covered, Off and Gone each need one change before a click can arrive; left as they are, they
    // serve as failing cases further down. Play lies at the centre, which on a 1920 x 1080 screen
    // is the 960 540 that the log shows for both down and up.
    expectAllHold(
        "scene Ui",
        {
            {"click /Canvas/Play\nexpect-field ScenarioProbe.count 1", 2},
            {"click /Canvas/Play/Label\nexpect-field ScenarioProbe.count 1", 2},
            {"click /Canvas/Play\nclick /Canvas/Play\nexpect-field ScenarioProbe.count 2", 3},
            {"press /Canvas/Play\nexpect-field ScenarioProbe.count 0\nrelease /Canvas/Play\n"
             "expect-field ScenarioProbe.count 1",
             4},
            {"press /Canvas/Hold\nexpect-log \"hold pressed\"\nexpect-no-log \"hold released\"\n"
             "release /Canvas/Hold\nexpect-log \"hold released\"",
             5},
            {"set-active /Canvas/Cover false\nclick /Canvas/Covered\nexpect-field "
             "ScenarioProbe.count 1",
             2},
            {"set-field /Canvas/Off.Button.interactable true\nclick /Canvas/Off\n"
             "expect-field ScenarioProbe.count 1",
             2},
            {"set-active /Canvas/Gone true\nclick /Canvas/Gone\nexpect-field ScenarioProbe.count 1",
             2},
            {"click /Canvas/Play\nexpect-log \"pointer down 960 540\"\nexpect-log \"pointer up 960 "
             "540\"",
             3},
        });
}

// The value is the share of the slider's 600 pixels: (960 - 660) / 600 = 0.5 and (1110 - 660) /
// 600 = 0.75. Each pointer command is followed by a frame so that it is handled before the value
// is read. After pointer-up the value has to stay where the drag left it.
TEST(ScenarioCommands, PointerMoveDragsWhatThePressHolds) {
    // The slider spans x 660..1260 on the 1920 x 1080 screen, at y 340.
    expectAllHold("scene Controls",
                  {{"pointer-down 960 340\nframes 1\nexpect-field /Canvas/Volume.value 0.5\n"
                    "pointer-move 1110 340\nframes 1\nexpect-field /Canvas/Volume.value 0.75\n"
                    "pointer-up 1110 340\nframes 1\nexpect-field /Canvas/Volume.value 0.75",
                    3}});
}

// A point on an element, or where the main camera sees an object, is found anew on every
// screen: the slider lies in the bottom-right corner, the marker straight ahead. The
// pointer and the fingers take the same points; a second finger works the slider while the
// first one holds the marker.
TEST(ScenarioCommands, PointerOnATargetLandsWhereTheScreenPutsIt) {
    struct Screen {
        int width, height;
        // Where the marker shows, as the game logs a pointer position: half the width and half the
        // height, so 2340 x 1080 gives 1170 540.
        const char* marker;
    } screens[] = {{1920, 1080, "960 540"}, {1280, 720, "640 360"}, {2340, 1080, "1170 540"}};
    // The slider, then the marker, by the pointer ("pointer") or a finger ("touch 0").
    auto sliderLines = [](const std::string& family, const std::string& finger) {
        // Builds the command up to its target: touch, down and " 0" give "touch-down-on 0 ", while
        // pointer with an empty finger gives "pointer-down-on ". The finger text brings its own
        // leading blank, so the pointer form gets no double one.
        auto on = [&](const char* phase) { return family + "-" + phase + "-on" + finger + " "; };
        // The two numbers are fractions of the element, so 0.75 across must give the value 0.75 on
        // each screen, and moving to 0.25 0.9 gives 0.25 because the height does not matter to
        // this slider. The up leaves both fractions out, which is allowed. These lines hold two
        // expectations.
        return on("down") + "/Canvas/Volume 0.75 0.5\nframes 1\n" +
               "expect-field /Canvas/Volume.value 0.75\n" + on("move") +
               "/Canvas/Volume 0.25 0.9\nframes 1\nexpect-field /Canvas/Volume.value 0.25\n" +
               on("up") + "/Canvas/Volume\nframes 1\n";
    };
    auto markerLines = [](const std::string& family, const std::string& finger) {
        // Holds no expectation: press and release each get a frame to reach the game's log, and
        // the script looks for both at its end.
        return family + "-down-on" + finger + " /Marker\nframes 1\n" + family + "-up-on" + finger +
               " /Marker\nframes 1\n";
    };
    // In the third way finger 0 goes down on the marker, finger 2 does the whole slider drag, and
    // then finger 0 lifts, so finger 0 is down throughout the drag.
    const std::vector<std::pair<const char*, std::string>> ways = {
        {"the pointer", sliderLines("pointer", "") + markerLines("pointer", "")},
        {"finger 0", sliderLines("touch", " 0") + markerLines("touch", " 0")},
        {"finger 2 beside finger 0", "touch-down-on 0 /Marker\nframes 1\n" +
                                         sliderLines("touch", " 2") +
                                         "touch-up-on 0 /Marker\nframes 1\n"},
    };
    for (const auto& [way, lines] : ways) {
        for (const Screen& c : screens) {
            SCOPED_TRACE(std::string(way) + " at " + std::to_string(c.width));
            ScenarioOptions options = fixtureOptions();
            options.screenWidth = c.width;
            options.screenHeight = c.height;
            Outcome o = runScript("scene Pointing\n" + lines + "expect-log \"pointer down " +
                                      c.marker + "\"\nexpect-log \"pointer up " + c.marker + "\"\n",
                                  options);
            EXPECT_EQ(o.status, 0) << o.out << o.err;
            // Two slider values and two log lines; the marker's own lines add none, so the total
            // is the same for the three ways.
            EXPECT_EQ(o.out, "4 passed, 0 failed\n");
        }
    }
}

// A target can exist and still give no point to touch, and then play stops with status 2. The
// reasons covered are an object behind the main camera, no active main camera, fractions given for
// an object outside a canvas, and one fraction without the other.
TEST(ScenarioCommands, PointerOnATargetThatHasNoPointStopsPlay) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"pointer-down-on /Behind", "pointer-down-on: /Behind is behind the main camera"},
        {"pointer-move-on /Marker 0.5 0.5",
         "pointer-move-on: /Marker is not on a canvas; FX FY place a point on a UI element"},
        {"pointer-up-on /Canvas/Volume 0.5", "pointer-up-on: give both FX and FY, or neither"},
        {"touch-down-on 1 /Canvas/Volume 0.5", "touch-down-on: give both FX and FY, or neither"},
        {"touch-move-on 1 /Marker 0.5 0.5",
         "touch-move-on: /Marker is not on a canvas; FX FY place a point on a UI element"},
        {"touch-up-on 1 /Behind", "touch-up-on: /Behind is behind the main camera"},
        {"set-active \"/Main Camera\" false\npointer-down-on /Marker",
         "pointer-down-on: no main camera sees /Marker"},
    };
    for (const auto& [line, message] : cases) {
        SCOPED_TRACE(line);
        Outcome o = runScript(std::string("scene Pointing\n") + line + "\n");
        EXPECT_EQ(o.status, 2);
        // Searched for instead of compared whole, because the line number in front differs: the
        // case that switches the camera off has its bad line third, the others second.
        EXPECT_NE(o.err.find(message), std::string::npos) << o.err;
    }
}

TEST(ScenarioCommands, ReleaseHoldsOnlyForTheElementThatHoldsThePress) {
    // The pointer still goes up, so the hold button sees its release as with a real finger.
    Outcome o = runScript("scene Ui\npress /Canvas/Hold\nrelease /Canvas/Play\n"
                          "expect-log \"hold released\"\nexpect-field ScenarioProbe.count 0\n");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "");
    // The failed line is the release, third after scene and press. The 3 passed are the press, the
    // log line and the count of 0, so a press that began on Hold does not click Play when it is
    // released there.
    EXPECT_EQ(o.out, at(3) + "expected /Canvas/Play to take the release, got the press on "
                             "/Canvas/Hold\n3 passed, 1 failed\n");
}

// Play is centred, so half of 800 x 600 gives 400 300. The click counts too, which makes 3 passed.
TEST(ScenarioCommands, ScreenSizeIsTheOneAskedFor) {
    ScenarioOptions options = fixtureOptions();
    options.screenWidth = 800;
    options.screenHeight = 600;
    Outcome o = runScript("scene Ui\nclick /Canvas/Play\nexpect-log \"pointer down 400 300\"\n"
                          "expect-field ScenarioProbe.count 1\n",
                          options);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, "3 passed, 0 failed\n");
}

// A click that cannot land is reported with its reason, and the script carries on. The expectation
// after it reads count as 0, so a refused click must not work the button anyway.
TEST(ScenarioCommands, ClickThatDoesNotReachItsElementIsAFailedExpectation) {
    struct Fail {
        const char* line;
        std::string message;
    };
    const std::vector<Fail> fails = {
        {"click /Canvas/Off",
         "expected /Canvas/Off to take the click, got /Canvas/Off is not interactable"},
        {"click /Canvas/Gone",
         "expected /Canvas/Gone to take the click, got /Canvas/Gone is inactive"},
        {"click /Canvas/Covered", "expected /Canvas/Covered to take the click, got /Canvas/Covered "
                                  "is covered by /Canvas/Cover"},
        {"click /Counter", "expected /Counter to take the click, got /Counter is not on a canvas"},
        {"press /Canvas/Off",
         "expected /Canvas/Off to take the press, got /Canvas/Off is not interactable"},
        {"release /Canvas/Play", "expected /Canvas/Play to take the release, got no press held"},
    };
    for (const Fail& f : fails) {
        SCOPED_TRACE(f.line);
        Outcome o = runScript(std::string("scene Ui\n") + f.line +
                              "\nexpect-field ScenarioProbe.count 0\n");
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.out, at(2) + f.message + "\n1 passed, 1 failed\n"); // nothing was clicked
    }
}

} // namespace
} // namespace bf::test

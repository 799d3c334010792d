#pragma once
// Plays a checked script against a world: runs frames, drives inputs and services, and
// judges expectations. A failed expectation is reported and play goes on; a line that
// cannot be carried out (a target that does not resolve, an operation that is missing or
// gets the wrong argument) stops play at once.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "platform/app/scenario/ScenarioScript.h"
#include "platform/app/scenario/TargetResolver.h"
#include "platform/core/MathTypes.h"

namespace bf {
class AppBackend;
class World;
} // namespace bf

namespace bf::scenario {

/// Exit statuses of a scenario run.
enum ExitStatus : int { kAllHeld = 0, kExpectationFailed = 1, kMalformed = 2 };

/// The fixed real length of a headless frame.
inline constexpr double kFrameSeconds = 1.0 / 60.0;

class ScenarioPlayer {
  public:
    /// Failed expectations and the summary go to `out`, the line that stops play to `err`.
    ScenarioPlayer(World& world, const Script& script, std::ostream& out, std::ostream& err);
    ~ScenarioPlayer();
    ScenarioPlayer(const ScenarioPlayer&) = delete;
    ScenarioPlayer& operator=(const ScenarioPlayer&) = delete;

    /// Shows every frame in the back end's window, where "screenshot" lines read it from.
    /// Without one (the default) the run is headless and screenshots are skipped.
    void setWindow(AppBackend* backend) { window_ = backend; }

    /// Runs the script to its end, or to the first line that cannot be carried out.
    int run();
    int passed() const { return passed_; }
    int failed() const { return failed_; }

  private:
    friend struct CommandTable; // its rows name the line handlers below

    bool runLine(const ScriptLine& line);
    void runFrames(long long n);

    // Outcomes of a line.
    bool pass();
    bool fail(const ScriptLine& line, const std::string& expected, const std::string& got);
    bool expect(const ScriptLine& line, bool held, const std::string& expected,
                const std::string& got) {
        return held ? pass() : fail(line, expected, got);
    }
    bool stop(const ScriptLine& line, const std::string& message);

    bool resolve(const ScriptLine& line, std::size_t target, TargetNode& out);
    bool resolveWord(const ScriptLine& line, const std::string& word, TargetNode& out);
    SceneObject* objectOf(const ScriptLine& line, std::size_t target);

    // Line handlers, one per command or family of commands (see the command table).
    // Scenes, time and stores.
    bool scene(const ScriptLine& line);
    bool sceneFile(const ScriptLine& line);
    bool prefsInt(const ScriptLine& line);
    bool prefsFloat(const ScriptLine& line);
    bool frames(const ScriptLine& line);
    bool seconds(const ScriptLine& line);
    bool prefsExpect(const ScriptLine& line);
    bool logMark(const ScriptLine& line);
    bool logExpect(const ScriptLine& line);
    bool expectScene(const ScriptLine& line);
    bool expectTimescale(const ScriptLine& line);
    // Objects and fields.
    bool call(const ScriptLine& line);
    bool move(const ScriptLine& line);
    bool setActive(const ScriptLine& line);
    bool setField(const ScriptLine& line);
    bool setEnabled(const ScriptLine& line);
    bool expectActive(const ScriptLine& line);
    bool expectTag(const ScriptLine& line);
    bool expectLayer(const ScriptLine& line);
    bool expectField(const ScriptLine& line);
    bool expectPosition(const ScriptLine& line);
    bool expectRotation(const ScriptLine& line);
    bool expectSame(const ScriptLine& line);
    // Input and platform services (ScenarioPlayerInput.cpp).
    bool pointerOnElement(const ScriptLine& line);
    bool pointerAt(const ScriptLine& line);
    bool touchAt(const ScriptLine& line);
    bool pointerOnTarget(const ScriptLine& line);
    bool touchOnTarget(const ScriptLine& line);
    // The screen point of the line's target, its FX FY (if given) following word `firstWord`.
    bool pointOnTarget(const ScriptLine& line, std::size_t firstWord, Vec2& point);
    bool key(const ScriptLine& line);
    bool axis(const ScriptLine& line);
    bool network(const ScriptLine& line);
    bool ads(const ScriptLine& line);
    bool expectAnimBool(const ScriptLine& line);
    bool expectVolume(const ScriptLine& line);
    bool expectInput(const ScriptLine& line);
    // What the platform's services were asked (ScenarioPlayerServices.cpp).
    bool expectPlaying(const ScriptLine& line);
    bool expectMixer(const ScriptLine& line);
    bool expectBanner(const ScriptLine& line);
    bool expectAds(const ScriptLine& line);
    bool expectOpened(const ScriptLine& line);
    bool expectQuit(const ScriptLine& line);
    void showFrame();
    bool screen(const ScriptLine& line);
    bool screenshot(const ScriptLine& line);

    World& world_;
    AppBackend* window_ = nullptr;
    const Script& script_;
    std::ostream& out_;
    std::ostream& err_;
    int passed_ = 0;
    int failed_ = 0;
    std::size_t logMark_ = 0;
    std::shared_ptr<std::int64_t> loads_; // scene loads seen; shared with the load listener
};

} // namespace bf::scenario

#pragma once
// The one frame loop of the game, the same on every platform: it asks the back end for
// events, runs a frame of the world, and shows it, until the game quits, the window is
// closed or a frame limit is reached. It is driven one turn at a time (begin, step, end),
// so a platform that calls back once a frame, as a browser does, runs the same turns that
// run() makes in a loop.
//
// A run starts as a scenario's "scene NAME" line does: the load is asked for, the load
// frame and the scene's first frame run, and only then are events taken. That makes a
// recording of the run (RunOptions::recorder) a script that plays back frame for frame.
#include <memory>
#include <optional>
#include <string>

#include "platform/app/AppBackend.h"

namespace bf {

class World;
namespace scenario {
class ScenarioWriter;
}

struct RunOptions {
    std::string scene;               // the scene to start in
    std::optional<long long> frames; // stop after this many frames (the start's included)
    std::string screenshot;          // write frame `frames` to this PNG, then stop
    bool fixedStep = false;          // every frame is 1/60 s, whatever the clock says
    bool paced = true;               // wait for each frame's turn at the target frame rate
    scenario::ScenarioWriter* recorder = nullptr; // receives every input and frame
};

/// What a run ended with.
struct RunResult {
    int status = 0;       // process exit status: 0, or 1 when the start or a write failed
    long long frames = 0; // frames run
    bool quit = false;    // the game asked to quit
    bool closed = false;  // the window was closed
    std::string error;    // why status is not 0
};

class RunLoop {
  public:
    /// Installs the back end's renderer, sound, screen size and services into `world`.
    RunLoop(World& world, AppBackend& backend);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    /// Starts the game in options.scene (the load frame and the scene's first frame). False
    /// when the start failed; end() then says why.
    bool begin(const RunOptions& options);
    /// One turn: show the last frame, wait for the next one's turn, take events, run it.
    /// False once the run is over (then call end()).
    bool step();
    /// Finishes the run (the recording is flushed) and says how it ended.
    RunResult end();
    /// begin(), step() until it is over, end().
    RunResult run(const RunOptions& options);

    /// Real seconds a frame lasts at the target frame rate (Application::targetFrameRate,
    /// 60 when the platform's own is asked for).
    static double framePeriod();

  private:
    class Router;

    bool startScene(const RunOptions& options, RunResult& result);
    void runFrame(double realDt, const RunOptions& options);
    bool saveScreenshot(const std::string& path, RunResult& result);

    World& world_;
    AppBackend& backend_;
    RunOptions options_;
    RunResult result_;
    std::unique_ptr<Router> router_;
    bool running_ = false;
    double lastClock_ = 0;
    double due_ = 0;
};

} // namespace bf

#pragma once
// Writes a play-through as a scenario script: what `--record FILE` produces. A recorder
// reports the player's inputs as they are queued and each frame as it ends; inputs become
// their own lines and runs of frames one `frames N` line, so replaying the file queues the
// same inputs before the same frames.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/scenario/ScenarioCommands.h"
#include "platform/app/scenario/ScenarioScript.h"
#include "platform/core/MathTypes.h"
#include "platform/input/InputService.h"
#include "platform/input/Key.h"

namespace bf {
class Preferences;
}

namespace bf::scenario {

class ScenarioWriter {
  public:
    /// `places` is where the lines written are checked against (scene names, files).
    explicit ScenarioWriter(std::ostream& out, ScriptPlaces places = {});

    /// A comment line.
    void comment(std::string_view text);
    /// Any line of the language. False, and nothing written, when it would not read back.
    bool command(CommandId id, const std::vector<std::string>& words);
    /// The primary pointer went down, moved or went up at a screen point.
    void pointer(PointerPhase phase, Vec2 point);
    /// A finger touched, moved or lifted at a screen point.
    void touch(int finger, PointerPhase phase, Vec2 point);
    /// A key went down or up; keys scripts cannot name are left out (false).
    bool key(Key key, bool down);
    /// Lines that fill an empty store with what `prefs` holds now, keys in order; a comment
    /// instead when the store cannot list its keys.
    void preferences(const Preferences& prefs);
    /// The run starts in a scene (the load and the scene's first frame are the line's own).
    void scene(const std::string& name);
    /// The screen took a size in pixels.
    void screen(int width, int height);
    /// The on-screen joystick axis was held at a value.
    void axis(std::string_view name, float value);
    /// An expectation that the run is in this scene (a recording's last line).
    void expectScene(const std::string& name);
    /// One frame ended.
    void frame() { ++frames_; }
    /// Writes the frames not yet written; call before closing the file.
    void finish();

  private:
    void flushFrames();

    std::ostream& out_;
    ScriptPlaces places_;
    long long frames_ = 0;
};

} // namespace bf::scenario

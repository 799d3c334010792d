#pragma once
// Moves its object along a path of world points, straight ("linear") or curved ("smooth"),
// open or closed, at constant speed: one run of the path takes `duration` seconds.
// `loops` is how many runs are played: 0 or 1 once, N times, -1 for ever; with `pingPong`
// every second run goes backwards. Playback counts scaled time in the animation phase; the
// position can also be set directly with goToSeconds, paused or not.
//
// The end hook (the world's path-end listener, see AnimationSystem, then `onPathEnd`, then
// the `onEnd` bindings) runs each time a path that ends
// (loops ≥ 0) arrives at its end, by playing or by goToSeconds: it runs again only after the
// position has left the end. An endless path never ends.
//
// The points are read when the path is built: at start(), or at first use. `pointsRoot`, when
// set, gives them (its children's world positions, in child order); otherwise `points`.
#include <functional>
#include <string>
#include <vector>

#include "platform/animation/PathCurve.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

class PathFollower : public Component {
  public:
    std::vector<Vec3> points;
    Ref<SceneObject> pointsRoot;
    bool closed = false;
    std::string curve = "linear"; // "linear" or "smooth"
    float duration = 1;
    int loops = 0;
    bool pingPong = false;
    bool playOnStart = true; // starts when first enabled
    bool faceAlong = false;  // turns the forward axis along the direction of travel
    Bindings onEnd;
    std::function<void()> onPathEnd;

    static void describe(Describe<PathFollower>& d) {
        d.field("points", &PathFollower::points)
            .field("pointsRoot", &PathFollower::pointsRoot)
            .field("closed", &PathFollower::closed)
            .field("curve", &PathFollower::curve)
            .field("duration", &PathFollower::duration)
            .field("loops", &PathFollower::loops)
            .field("pingPong", &PathFollower::pingPong)
            .field("playOnStart", &PathFollower::playOnStart)
            .field("faceAlong", &PathFollower::faceAlong)
            .field("onEnd", &PathFollower::onEnd);
        d.op("start", &PathFollower::start)
            .op("play", &PathFollower::play)
            .op("pause", &PathFollower::pause)
            .op("pauseFor", &PathFollower::pauseFor)
            .op("goToSeconds", &PathFollower::goToSeconds);
    }

    /// Builds the path and plays it from its beginning.
    void start();
    /// Stops playing where it is, until play() or start().
    void pause() { pauseFor(0); }
    /// Stops playing where it is; with seconds > 0 playing resumes after that much scaled time.
    void pauseFor(float seconds);
    /// Plays on from where it is (a finished path stays at its end).
    void play();
    /// Sets the position in seconds of the full play (clamped to 0..fullDuration) at once.
    void goToSeconds(float seconds);
    /// Seconds of all runs together (duration × loops); infinity for an endless path.
    double fullDuration() const;
    /// Position in seconds of the full play.
    double elapsedSeconds() const { return time_; }
    bool isPlaying() const { return playing_; }
    /// Whether the position is at the end of a path that ends.
    bool isAtEnd() const { return atEnd_; }
    /// Length of one run along the path.
    float pathLength();

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

  private:
    friend class AnimationSystem;
    void advance(double now);
    void build();
    void applyPose();
    void checkEnd();
    int runs() const;

    PathCurve path_;
    bool built_ = false;
    bool begun_ = false;
    bool playing_ = false;
    bool atEnd_ = false;
    double time_ = 0;
    double lastTime_ = 0;
    double resumeAt_ = -1;
};

} // namespace bf

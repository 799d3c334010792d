/*
 * Moves its object along a PathCurve by game time. advance adds the time since the last call to
 * time_, applyPose turns time_ into a run number and a place on the path, and checkEnd stops the
 * follower and calls the end hooks. start, goToSeconds and advance all pose first and check the
 * end last, so hooks see the object already in its place. resumeAt_ holds the end of a timed
 * pause, and -1 means that none is set.
 */
#include "platform/animation/PathFollower.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/animation/AnimationSystem.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace bf {

namespace {
constexpr double kEpsilon = 1e-7;
}

// Negative loops mean endless, returned as -1; 0 counts as one run.
int PathFollower::runs() const {
    return loops < 0 ? -1 : std::max(loops, 1);
}

double PathFollower::fullDuration() const {
    if (runs() < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(std::max(duration, 0.0f)) * runs();
}

void PathFollower::onCreate() {
    if (curve != "linear" && curve != "smooth") {
        engineError("path follower on \"" + object().name() + "\": curve \"" + curve +
                    "\" is neither \"linear\" nor \"smooth\"; linear is used");
        curve = "linear";
    }
    // Written as a negation so that NaN is caught as well.
    if (!(duration >= 0)) {
        engineError("path follower on \"" + object().name() +
                    "\": duration must not be negative; 0 is used");
        duration = 0;
    }
}

void PathFollower::onEnable() {
    world().service<AnimationSystem>().addPath(*this);
    // Time spent disabled is not made up for when the follower comes back.
    lastTime_ = world().time().gameTime;
    if (playOnStart && !begun_) start();
}

void PathFollower::onDisable() {
    if (auto* sys = world().findService<AnimationSystem>()) sys->removePath(*this);
}

void PathFollower::build() {
    std::vector<Vec3> pts;
    if (SceneObject* root = pointsRoot.get()) {
        for (int i = 0; i < root->childCount(); ++i)
            pts.push_back(root->child(i)->transform().position());
    } else {
        pts = points;
    }
    if (pts.empty()) engineWarning("path follower on \"" + object().name() + "\" has no points");
    path_.build(std::move(pts), closed, curve == "smooth");
    built_ = true;
}

float PathFollower::pathLength() {
    if (!built_) build();
    return path_.length();
}

void PathFollower::start() {
    build();
    begun_ = true;
    time_ = 0;
    playing_ = true;
    resumeAt_ = -1;
    // Cleared before checkEnd, so a restarted path reports its end again; a path of duration 0
    // does so inside this call.
    atEnd_ = false;
    lastTime_ = world().time().gameTime;
    applyPose();
    checkEnd();
}

void PathFollower::pauseFor(float seconds) {
    playing_ = false;
    // Without a positive time the pause lasts until play or start is called.
    resumeAt_ = seconds > 0 ? world().time().gameTime + seconds : -1;
}

void PathFollower::play() {
    begun_ = true;
    resumeAt_ = -1;
    // A finished path does not continue; start it again, or go back with goToSeconds, which clears
    // the flag, and then play.
    if (atEnd_) return;
    playing_ = true;
    lastTime_ = world().time().gameTime;
}

void PathFollower::goToSeconds(float seconds) {
    if (!built_) build();
    double t = std::isnan(seconds) ? 0.0 : static_cast<double>(seconds);
    time_ = std::clamp(t, 0.0, fullDuration());
    applyPose();
    checkEnd();
}

void PathFollower::advance(double now) {
    if (!playing_) {
        if (resumeAt_ < 0 || now + kEpsilon < resumeAt_) {
            lastTime_ = now;
            return;
        }
        playing_ = true;
        // Counts from the planned moment, not from this frame: a pause ending at 2.00 and noticed
        // at 2.01 still moves the follower by 0.01.
        lastTime_ = resumeAt_;
        resumeAt_ = -1;
    }
    double dt = now - lastTime_;
    lastTime_ = now;
    if (dt <= 0) return;
    time_ = std::min(time_ + dt, fullDuration());
    applyPose();
    checkEnd();
}

void PathFollower::applyPose() {
    if (!built_) build();
    if (path_.empty()) return;
    const int r = runs();
    double run = 0;
    double f = 1;
    if (duration > 0 && (r < 0 || time_ + kEpsilon < fullDuration())) {
        // With a duration of 2 and time_ at 3, run is 1 and f is 0.5. Ping-pong travels odd runs
        // backwards.
        run = std::floor(time_ / duration);
        f = std::clamp((time_ - run * duration) / duration, 0.0, 1.0);
    } else if (r > 0) {
        // Ping-pong with 2 loops ends on run 1, which is backwards, so the object finishes at the
        // first point.
        run = r - 1; // the end of the last run
    }
    bool backwards = pingPong && std::fmod(run, 2.0) == 1.0;
    float at = static_cast<float>(backwards ? 1.0 - f : f);
    transform().setPosition(path_.pointAt(at));
    if (faceAlong) {
        // The curve's direction always points forwards, so a backward run flips it to face the way
        // it moves.
        Vec3 dir = path_.directionAt(at) * (backwards ? -1.0f : 1.0f);
        if (glm::length(dir) > 1e-6f) transform().setRotation(lookRotation(dir));
    }
}

void PathFollower::checkEnd() {
    if (runs() < 0) return;
    double full = fullDuration();
    if (time_ + kEpsilon < full) {
        atEnd_ = false;
        return;
    }
    time_ = full;
    // The hooks run once per arrival; going back before the end arms them again.
    if (atEnd_) return;
    atEnd_ = true;
    playing_ = false;
    resumeAt_ = -1;
    // The hook may restart or move this follower; take a copy so it may also replace itself.
    std::function<void(PathFollower&)> listener =
        world().service<AnimationSystem>().pathEndListener();
    if (listener) listener(*this);
    // The listener may have destroyed this follower. If it only restarted it, the follower's own
    // hooks still run.
    if (!isAlive()) return;
    std::function<void()> hook = onPathEnd;
    if (hook) hook();
    if (isAlive()) onEnd.invoke();
}

BF_COMPONENT(PathFollower)

} // namespace bf

/*
 * Turns held keys and the race flag into a position, in seconds, along a path. onFirstFrame starts
 * the follower and pauses it at once, so that onFrame can move it by seeking to progress. The same
 * frame then turns the tyres and sets the worker's walk or idle state, while onLateStep adds a
 * half turn to the object when Left is held.
 */
#include "equipment/PathInputDemo.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "session/gameManager.h"

namespace bf {

Ref<PathInputDemo> PathInputDemo::instance;

void PathInputDemo::describe(Describe<PathInputDemo>& d) {
    d.field("speedMultiplier", &PathInputDemo::speedMultiplier)
        .field("progress", &PathInputDemo::progress)
        .field("move", &PathInputDemo::move)
        .field("animator", &PathInputDemo::animator)
        .field("Player", &PathInputDemo::Player)
        .field("IsRace", &PathInputDemo::IsRace)
        .field("Tyres", &PathInputDemo::Tyres);
    d.op("Race", &PathInputDemo::Race);
}

void PathInputDemo::onFirstFrame() {
    if (!instance) instance = this;
    animator = Player ? Player->getComponent<AnimationController>() : nullptr;
    move = object().getComponent<PathFollower>();
    if (move) {
        move->start();
        move->pause();
    }
    progress = 0;
    if (gameManager::instance) gameManager::instance->TrolliControlsStatus();
}

void PathInputDemo::onFrame() {
    // Dividing by 100 here and multiplying by 10 below gives speedMultiplier / 10: at 10, a 0.02 s
    // frame moves progress by 0.1 * 0.02 * 10 = 0.02 s.
    float rate = speedMultiplier / 100;
    // Without a follower the end is 0, which clamps progress to 0 and keeps the worker idle.
    float end = move ? static_cast<float>(move->fullDuration()) : 0;
    float step = rate * Time::frameTime() * 10;
    bool right = Input::keyHeld(Key::Right);
    bool left = Input::keyHeld(Key::Left);
    if (right || IsRace) {
        progress = std::clamp(progress + step, 0.0f, end);
        if (move) move->goToSeconds(progress);
    }
    if (left) {
        progress = std::clamp(progress - step, 0.0f, end);
        if (move) move->goToSeconds(progress);
    }
    // clamp returns the bound itself, so these exact float comparisons do detect a stop at either
    // end.
    bool moving = (right || left || IsRace) && progress != 0 && progress != end;
    if (moving) {
        float turn = kTyreDegreesPerSecond * Time::frameTime();
        for (const Ref<SceneObject>& tyre : Tyres) {
            if (tyre) tyre->transform().rotate(Vec3(turn, 0, 0));
        }
    }
    setWalking(moving);
}

void PathInputDemo::setWalking(bool walking) {
    if (!animator) return;
    animator->setBool("IsWalk", walking);
    animator->setBool("IsIdle", !walking);
}

void PathInputDemo::onLateStep() {
    if (!Input::keyHeld(Key::Left)) return;
    Vec3 e = transform().localEulerAngles();
    transform().setLocalEulerAngles(Vec3(e.x, e.y + 180, e.z));
}

void PathInputDemo::Race(bool race) {
    IsRace = race;
}

BF_COMPONENT(PathInputDemo)

} // namespace bf

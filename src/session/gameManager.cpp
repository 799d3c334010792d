/*
 * Runs one level from scene start to outcome: it picks the level from the saved counter, shows it
 * with its objective, counts down timed levels, and answers the buttons, triggers and machines
 * that report to it. onCreate settles LevelNumber before onFirstFrame binds and shows the level
 * root. Failure and completion run as routines that wait on scaled time and agree through shared
 * flags: isGameOver, IsLevelComplete, isLevelCompButRetry and leaving_. Completion is recorded
 * once through LevelProgress, which moves LevelNumber to the next index, so code that needs the
 * finished level must run before that.
 */
#include "session/gameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ads/AdsManager.h"
#include "ambient/OffsetMaterial1.h"
#include "equipment/CraneTriggerControl.h"
#include "equipment/PathInputDemo.h"
#include "frontend/LoadingCustomTime.h"
#include "frontend/MainMenuController.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/PathFollower.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "progress/SavedProgress.h"
#include "session/LevelActions.h"
#include "session/LevelProgress.h"

namespace bf {

BF_TYPE_NAME(gameManager::LevelsData, "LevelsData")

namespace {
constexpr int kTargetFrameRate = 60;
constexpr float kLoadSeconds = 2;
constexpr float kCompleteDelay = 5;
constexpr float kFailDelay = 1;
constexpr float kParkedImgSeconds = 1;
constexpr float kCompletedTimeScale = 0.25f;
constexpr int kFinalLevelIndex = 9; // from the tenth level on the final dialog shows
constexpr int kHitsToFail = 3;
constexpr float kTimeAlarmSeconds = 10;
// Positions in the Dialogs list, so the list filled in for the scene must keep this order.
enum DialogIndex { kPauseDialog = 0, kCompleteDialog = 1, kFinalDialog = 2, kFailDialog = 3 };
} // namespace

Ref<gameManager> gameManager::instance;

void gameManager::LevelsData::describe(Describe<LevelsData>& d) {
    d.field("IfLevelConsistTime", &LevelsData::IfLevelConsistTime)
        .field("LevelsTime", &LevelsData::LevelsTime)
        .field("Levels", &LevelsData::Levels);
}

void gameManager::describe(Describe<gameManager>& d) {
    d.field("gamePlayTime", &gameManager::gamePlayTime)
        .field("Objective", &gameManager::Objective)
        .field("gameTime", &gameManager::gameTime)
        .field("LevelNumber", &gameManager::LevelNumber)
        .field("isGameOver", &gameManager::isGameOver)
        .field("IsTimeStart", &gameManager::IsTimeStart)
        .field("IsTimeLess", &gameManager::IsTimeLess)
        .field("isLevelCompButRetry", &gameManager::isLevelCompButRetry)
        .field("IsLevelComplete", &gameManager::IsLevelComplete)
        .field("hud", &gameManager::hud)
        .field("CielingCrane_hud", &gameManager::CielingCrane_hud)
        .field("Msk_hud", &gameManager::Msk_hud)
        .field("Trolly_hud", &gameManager::Trolly_hud)
        .field("TimeUi", &gameManager::TimeUi)
        .field("timeAlarm", &gameManager::timeAlarm)
        .field("LevelParent", &gameManager::LevelParent)
        .field("Fading", &gameManager::Fading)
        .field("Objective_Dialouge", &gameManager::Objective_Dialouge)
        .field("ParkedImg", &gameManager::ParkedImg)
        .field("PickBtn_CC", &gameManager::PickBtn_CC)
        .field("DropBtn_CC", &gameManager::DropBtn_CC)
        .field("BtnSFX", &gameManager::BtnSFX)
        .field("TrolliRollSound", &gameManager::TrolliRollSound)
        .field("TinTin", &gameManager::TinTin)
        .field("Colllision", &gameManager::Colllision)
        .field("BreathingSound", &gameManager::BreathingSound)
        .field("Metal", &gameManager::Metal)
        .field("CeilingCraneSound", &gameManager::CeilingCraneSound)
        .field("FactoryAmbiance", &gameManager::FactoryAmbiance)
        .field("Dialogs", &gameManager::Dialogs)
        .field("LevelsOfBikes", &gameManager::LevelsOfBikes)
        .field("OnCompleteCutScene", &gameManager::OnCompleteCutScene)
        .field("LevelObjectives", &gameManager::LevelObjectives)
        .field("HitIndicator", &gameManager::HitIndicator)
        .field("Loading", &gameManager::Loading)
        .field("AllLevelsData", &gameManager::AllLevelsData)
        .field("IsCompleted", &gameManager::IsCompleted)
        .field("HitCount", &gameManager::HitCount);
    d.op("OK_Objective", &gameManager::OK_Objective)
        .op("Pause", &gameManager::Pause)
        .op("Resume", &gameManager::Resume)
        .op("Menu", &gameManager::Menu)
        .op("Retry", &gameManager::Retry)
        .op("buttonClick", &gameManager::buttonClick)
        .op("OpenUrl", &gameManager::OpenUrl)
        .op("TrolliControlsStatus", &gameManager::TrolliControlsStatus)
        .op("CeilingCraneControlsStatus", &gameManager::CeilingCraneControlsStatus)
        .op("MSKControlsStatus", &gameManager::MSKControlsStatus)
        .op("OnCutScene_ControlsStatus", &gameManager::OnCutScene_ControlsStatus)
        .op("OnLevelFail", &gameManager::OnLevelFail)
        .op("OnLevelComplete", &gameManager::OnLevelComplete)
        .op("OnFailAndRewardComplete", &gameManager::OnFailAndRewardComplete)
        .op("Next", &gameManager::Next)
        .op("SelectionWhenDutyDone", &gameManager::SelectionWhenDutyDone)
        .op("OnHit", &gameManager::OnHit)
        .op("OnPark", &gameManager::OnPark)
        .op("OnParkedImg", &gameManager::OnParkedImg)
        .op("TrolliRace", &gameManager::TrolliRace)
        .op("PickObject_CC", &gameManager::PickObject_CC)
        .op("DropObject_CC", &gameManager::DropObject_CC)
        .op("MaterailBelt", &gameManager::MaterailBelt)
        .op("CraneSound", &gameManager::CraneSound);
}

// ---- creation and start ----

void gameManager::onCreate() {
    Application::setTargetFrameRate(kTargetFrameRate);
    SavedProgress progress;
    const int saved = progress.equipedItem();
    if (!keys::isBikeLine(saved)) {
        engineInfo("gameManager: bike line " + std::to_string(saved) +
                   " is out of range; playing line 0");
    }
    // A counter below 1 (never written, or damaged) plays the first level.
    const int counter = progress.levelCounter(progress.playedLine());
    // The counter is 1-based and the index 0-based: a stored 4 plays index 3.
    LevelNumber = counter < 1 ? 0 : counter - 1;
    // A counter that has run past the last level would name a level that does not exist;
    // play the last one instead.
    if (levelCount() > 0 && (LevelNumber < 0 || LevelNumber >= levelCount())) {
        // With ten levels a stored 14 gives index 13, clamped to 9. The stored counter itself is
        // left as it is.
        const int clamped = std::clamp(LevelNumber, 0, levelCount() - 1);
        engineInfo("gameManager: level index " + std::to_string(LevelNumber) +
                   " is out of range; playing level index " + std::to_string(clamped));
        LevelNumber = clamped;
    }
    if (!instance) instance = this;
}

void gameManager::onFirstFrame() {
    IsCompleted = false;
    // Retry and Next reload the scene without restoring the volume that an outcome dialog set to
    // 0, so each start does it.
    AudioListener::setVolume(1);
    int line = SavedProgress().playedLine();
    if (line >= static_cast<int>(LevelsOfBikes.size())) line = 0;
    LevelParent = entry(LevelsOfBikes, line);
    for (const Ref<SceneObject>& dialog : Dialogs)
        setActive(dialog, false);
    setActive(Objective_Dialouge, true);
    if (Objective && LevelNumber >= 0 && LevelNumber < static_cast<int>(LevelObjectives.size())) {
        Objective->sprite = LevelObjectives[static_cast<std::size_t>(LevelNumber)];
        Objective->setNativeSize();
    }
    setActive(TimeUi, false);
    Time::setTimeScale(1);
    showLevel();
    Time::setTimeScale(1);
    showAd(adLocation::GamePlay);
    hookPathEnds();
}

void gameManager::hookPathEnds() {
    // Every path that ends stops the conveyor belt, also a follower enabled after this
    // frame: the listener is the world's, not the followers' own.
    world().service<AnimationSystem>().setPathEndListener([](PathFollower& follower) {
        if (follower.loops >= 0 && OffsetMaterial1::instance && gameManager::instance)
            gameManager::instance->MaterailBelt();
    });
}

void gameManager::showLevel() {
    for (int i = 0; i < levelCount(); ++i) {
        // Children of the line's parent are taken by position, so their order in the scene is the
        // level order; without a parent every entry becomes null.
        AllLevelsData[static_cast<std::size_t>(i)].Levels =
            LevelParent ? LevelParent->child(i) : nullptr;
    }
    setActive(currentLevel(), true);
    // The line parents go on after the level: the other level roots stay inactive.
    for (const Ref<SceneObject>& parent : LevelsOfBikes)
        setActive(parent, true);
}

// Null once the last level is recorded, because the index then equals levelCount(); after an
// earlier level's record this is the next level's root.
SceneObject* gameManager::currentLevel() const {
    if (LevelNumber < 0 || LevelNumber >= levelCount()) return nullptr;
    return AllLevelsData[static_cast<std::size_t>(LevelNumber)].Levels.get();
}

void gameManager::onFrame() {
    if (LevelNumber < 0 || LevelNumber >= levelCount()) return;
    // The timer runs for timed levels only, from the objective's OK until the outcome.
    if (!AllLevelsData[static_cast<std::size_t>(LevelNumber)].IfLevelConsistTime) return;
    if (!objectiveDone_ || isGameOver || IsLevelComplete) return;
    GameTimer();
}

void gameManager::GameTimer() {
    if (!IsTimeStart) setActive(TimeUi, true);
    const float dt = Time::frameTime();
    if (gameTime > 0) {
        gameTime -= dt;
        // The last step may overshoot zero; the read-out stops at 00:00.
        const float left = std::max(gameTime, 0.0f);
        // With 75.4 seconds left this gives 1 and 15.
        minutes = std::floor(left / 60);
        seconds = std::floor(left - 60 * minutes);
        miliseconds += 100 * dt;
        if (gamePlayTime) {
            char text[48];
            std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(minutes),
                          static_cast<int>(seconds), static_cast<int>(std::lround(miliseconds)));
            gamePlayTime->text = text;
        }
        if (miliseconds > 90) miliseconds = 0;
    }
    if (gameTime <= 0 && !isGameOver) {
        minutes = seconds = miliseconds = 0;
        startRoutine(MissionFailed());
        setActive(timeAlarm, false);
        // Set here as well as in the routine, which may return early; onFrame stops calling the
        // timer from the next frame, so the timer starts only one failure.
        isGameOver = true;
    }
    // IsTimeLess lets the alarm come on once, on the first frame at or below 10 seconds. A running
    // alarm switched off at time-out above therefore stays off.
    if (gameTime <= kTimeAlarmSeconds && !IsTimeLess) {
        setActive(timeAlarm, true);
        IsTimeLess = true;
    } else if (gameTime > kTimeAlarmSeconds) {
        setActive(timeAlarm, false);
    }
}

void gameManager::OK_Objective() {
    // The clock is loaded only now, so time spent reading the objective costs nothing.
    if (LevelNumber >= 0 && LevelNumber < levelCount())
        gameTime = AllLevelsData[static_cast<std::size_t>(LevelNumber)].LevelsTime;
    setActive(Objective_Dialouge, false);
    objectiveDone_ = true;
}

// ---- pause and leaving ----

void gameManager::Pause() {
    buttonClick();
    // Waits run on scaled time, so an outcome that is pending when the game is paused stays
    // pending until time runs again.
    Time::setTimeScale(0);
    setActive(entry(Dialogs, kPauseDialog), true);
    AudioListener::setVolume(0);
    setActive(hud, false);
    showAd(adLocation::Pause);
}

void gameManager::Resume() {
    buttonClick();
    Time::setTimeScale(1);
    setActive(entry(Dialogs, kPauseDialog), false);
    // Pause switched off hud alone; the control groups kept their own flags, so the set that was
    // chosen before still holds.
    setActive(hud, true);
    AudioListener::setVolume(1);
    showAd(adLocation::Resume);
}

void gameManager::Menu() {
    buttonClick();
    // Time must run before loading starts, or the loading wait would stand still after a pause or
    // a failure.
    Time::setTimeScale(1);
    AudioListener::setVolume(1);
    loadScene("MainMenu");
    showAd(adLocation::Loading);
}

void gameManager::Retry() {
    // The rollback comes before the reload, whose onCreate reads the counter. Finishing index 3
    // raised it from 4 to 5; lowered to 4 again, it gives index 3.
    if (isLevelCompButRetry) LevelsPrefsWhenRetry();
    buttonClick();
    Time::setTimeScale(1);
    loadScene(world().scenes().activeScene());
    Time::setTimeScale(1);
    showAd(adLocation::Loading);
}

void gameManager::buttonClick() {
    play(BtnSFX);
}

void gameManager::OpenUrl(const std::string& UrlToBeLoaded) {
    Application::openUrl(UrlToBeLoaded);
}

void gameManager::loadScene(const std::string& name) {
    // Set before the load so that an outcome routine waking up during it ends without recording,
    // muting or freezing anything.
    leaving_ = true;
    LoadingCustomTime* screen = Loading ? Loading->getComponent<LoadingCustomTime>() : nullptr;
    if (screen) screen->LoadScene(name, kLoadSeconds);
}

void gameManager::showAd(adLocation location) const {
    if (AdsManager::instance) AdsManager::instance->showAd(location);
}

// ---- HUD groups ----

void gameManager::TrolliControlsStatus() {
    setActive(hud, true);
    setActive(CielingCrane_hud, false);
    setActive(Msk_hud, false);
    setActive(Trolly_hud, true);
}

void gameManager::CeilingCraneControlsStatus() {
    setActive(hud, true);
    setActive(CielingCrane_hud, true);
    setActive(Msk_hud, false);
    setActive(Trolly_hud, false);
}

void gameManager::MSKControlsStatus() {
    setActive(hud, true);
    setActive(CielingCrane_hud, false);
    setActive(Msk_hud, true);
    setActive(Trolly_hud, false);
    stop(FactoryAmbiance);
}

void gameManager::OnCutScene_ControlsStatus() {
    setActive(hud, false);
    setActive(CielingCrane_hud, false);
    setActive(Msk_hud, false);
    setActive(Trolly_hud, false);
}

// ---- outcome ----

void gameManager::OnLevelFail() {
    startRoutine(MissionFailed());
}

Routine gameManager::MissionFailed() {
    // Once the completion has been recorded and shown, the level is won; a late contact
    // must not put the failed dialog over it.
    // Once the level is being left, freezing time would hold the loading screen for ever.
    if (isLevelCompButRetry || leaving_) co_return;
    setActive(hud, false);
    setActive(entry(Dialogs, kFailDialog), true);
    OnCutScene_ControlsStatus();
    // Raised before the wait, so a completion still in its own wait sees the failure and gives up.
    isGameOver = true;
    co_await waitSeconds(kFailDelay);
    if (leaving_) co_return;
    AudioListener::setVolume(0);
    Time::setTimeScale(0);
    showAd(adLocation::LevelFail);
    if (AdsManager::instance) AdsManager::instance->ShowRewardedAd();
}

// Bike, trigger and cut-scene can all report the same finish; IsCompleted lets only the first
// start the routine. The flag is separate from IsLevelComplete, which stops the timer.
void gameManager::OnLevelComplete() {
    if (IsCompleted) return;
    startRoutine(MissionCompleted());
    IsCompleted = true;
}

Routine gameManager::MissionCompleted() {
    // Stops the countdown at once, so the time cannot run out during the five seconds that follow.
    IsLevelComplete = true;
    co_await waitSeconds(kCompleteDelay);
    // A level that failed during the wait stays failed: its dialog is up and time is
    // frozen, and the wait only ends when retry or menu restore time on the way out.
    // A level left during the wait (retry or menu from the pause dialog) records nothing,
    // so a retry replays it and the loading wait keeps its speed.
    if (isGameOver || leaving_) co_return;
    // The dialog is chosen before LevelsPrefs advances LevelNumber: index 8 gets the complete
    // dialog here, but would read as 9 and get the final one afterwards.
    setActive(entry(Dialogs, LevelNumber >= kFinalLevelIndex ? kFinalDialog : kCompleteDialog),
              true);
    OnCutScene_ControlsStatus();
    // Must come before isLevelCompButRetry is set, because LevelsPrefs returns at once when it is.
    LevelsPrefs();
    setActive(hud, false);
    isLevelCompButRetry = true;
    AudioListener::setVolume(0);
    Time::setTimeScale(kCompletedTimeScale);
    showAd(adLocation::LevelComplete);
}

// Turns a failed level into a recorded one without the wait or a dialog. From then on Retry rolls
// the record back and Next goes on to the following level.
void gameManager::OnFailAndRewardComplete() {
    IsLevelComplete = true;
    LevelsPrefs();
    isLevelCompButRetry = true;
}

void gameManager::LevelsPrefs() {
    // One record per level: a second reward or a reward after completion must not move the
    // counter on twice.
    if (isLevelCompButRetry) return;
    SavedProgress progress;
    // LevelNumber goes in by reference and comes back as the next index, which after the last
    // level equals levelCount().
    LevelProgress::record(progress, LevelNumber, levelCount());
}

void gameManager::LevelsPrefsWhenRetry() {
    SavedProgress progress;
    LevelProgress::rollBack(progress, LevelNumber, levelCount());
}

void gameManager::Next() {
    buttonClick();
    // With ten levels the record takes index 9 to 10, which ends the line. Otherwise the reload
    // plays the level that the stored counter names.
    if (isLevelCompButRetry && LevelNumber >= levelCount()) {
        // The last level of the line is done: there is no next one to reload into.
        SelectionWhenDutyDone();
    } else {
        loadScene(world().scenes().activeScene());
    }
    // Completion left time at a quarter speed, which would stretch the loading wait.
    Time::setTimeScale(1);
    showAd(adLocation::Loading);
}

void gameManager::SelectionWhenDutyDone() {
    MainMenuController::IsGoToBikeSelection = true;
    // The outcome dialogs mute the level, and nothing in the front end turns sound back on.
    AudioListener::setVolume(1);
    loadScene("MainMenu");
}

// ---- in-level events ----

void gameManager::OnHit() {
    // From a count of 0 the first two hits switch off indicators 1 and 2, and the third fails the
    // level.
    ++HitCount;
    if (HitCount < kHitsToFail) {
        if (Toggle* light = entry(HitIndicator, HitCount)) light->setIsOn(false);
    } else {
        startRoutine(MissionFailed());
    }
}

void gameManager::OnPark() {
    // Works on the finished level because LevelNumber only moves when the record is made, after
    // the completion wait.
    setActive(currentLevel(), false);
    setActive(entry(OnCompleteCutScene, LevelNumber), true);
    OnLevelComplete();
}

void gameManager::OnParkedImg() {
    startRoutine(ParkedImgRoutine());
}

Routine gameManager::ParkedImgRoutine() {
    setActive(ParkedImg, true);
    co_await waitSeconds(kParkedImgSeconds);
    setActive(ParkedImg, false);
}

void gameManager::TrolliRace(bool IsRace) {
    PathInputDemo* trolley = PathInputDemo::instance.get();
    if (IsRace) {
        if (trolley) trolley->Race(true);
        play(TrolliRollSound);
    } else {
        stop(TrolliRollSound);
        if (trolley) trolley->Race(false);
        play(BreathingSound);
    }
}

void gameManager::PickObject_CC() {
    if (CraneTriggerControl::instance) CraneTriggerControl::instance->PickObject();
    play(Metal);
    setActive(PickBtn_CC, false);
}

// Also called by the drop trigger, without a press of the button, so hiding the button belongs
// here.
void gameManager::DropObject_CC() {
    if (CraneTriggerControl::instance) CraneTriggerControl::instance->DropObj();
    play(Metal);
    setActive(DropBtn_CC, false);
}

void gameManager::MaterailBelt() {
    // Switches off the whole object that carries the belt's component; the path-end listener ends
    // up here too.
    if (OffsetMaterial1::instance) OffsetMaterial1::instance->object().setActive(false);
}

// play starts the clip from its beginning, so repeated calls with true restart the sound.
void gameManager::CraneSound(bool input) {
    if (input) {
        play(CeilingCraneSound);
    } else {
        stop(CeilingCraneSound);
    }
}

BF_COMPONENT(gameManager)

} // namespace bf

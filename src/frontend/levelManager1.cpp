/*
 * Drives the choice of a level: it reads which levels are unlocked for the equipped bike line,
 * records the pressed one, and only then makes NextBtn usable. Progress goes through a fresh
 * SavedProgress in each step, so the screen keeps no copy of the unlocks or the counter. Levels
 * count from 1 in button calls and saved counters, but from 0 in unlock checks, buttons and hints.
 */
#include "frontend/levelManager1.h"

#include "ambient/flasher.h"
#include "frontend/MainMenuController.h"
#include "platform/animation/AnimationController.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/SavedProgress.h"

namespace bf {

namespace {
// The mark is child 0 of the button's object; if the button, the child or its animation controller
// is missing, nothing happens.
void setFill(const Ref<Button>& button, bool on) {
    SceneObject* mark = button ? button->object().child(0) : nullptr;
    AnimationController* anim = mark ? mark->getComponent<AnimationController>() : nullptr;
    if (anim) anim->setBool("IsFill", on);
}

void enableFlasher(const Ref<Button>& button) {
    if (auto* pulse = button ? button->object().getComponent<flasher>() : nullptr)
        pulse->setEnabled(true);
}
} // namespace

void levelManager1::describe(Describe<levelManager1>& d) {
    d.field("levelButton", &levelManager1::levelButton)
        .field("LevelsHint", &levelManager1::LevelsHint)
        .field("NextBtn", &levelManager1::NextBtn)
        .field("LevelHintTxt", &levelManager1::LevelHintTxt)
        .field("IsLevelSelected", &levelManager1::IsLevelSelected);
    d.op("LevelsUnlocking", &levelManager1::LevelsUnlocking)
        .op("levelSetting", &levelManager1::levelSetting)
        .op("LevelsHintSettings", &levelManager1::LevelsHintSettings)
        .op("buttonClick", &levelManager1::buttonClick);
}

void levelManager1::onEnable() {
    refresh();
}

void levelManager1::onFirstFrame() {
    refresh();
}

void levelManager1::refresh() {
    LevelsUnlocking();
    if (NextBtn) NextBtn->setInteractable(false);
}

void levelManager1::LevelsUnlocking() {
    SavedProgress progress;
    const int line = progress.equipedItem();
    // With no valid bike line equipped, the buttons keep the state they had.
    if (!keys::isBikeLine(line)) return;
    // Has to come before the loop, which reads the unlock states back: the first button must be
    // pressable even when nothing has been unlocked yet.
    progress.unlockLevel(line, 0);
    for (std::size_t i = 0; i < levelButton.size(); ++i) {
        if (levelButton[i])
            levelButton[i]->setInteractable(progress.isLevelUnlocked(line, static_cast<int>(i)));
    }
}

void levelManager1::levelSetting(int levelNum) {
    // Each button passes its own number; any other number names no level to play, and
    // arming the play button with it would start a level that does not exist.
    if (levelNum < 1 || levelNum > static_cast<int>(levelButton.size())) return;
    buttonClick();
    SavedProgress progress;
    const int line = progress.equipedItem();
    if (keys::isBikeLine(line)) {
        progress.setLevelCounter(line, levelNum);
        logInfo("Bike " + std::to_string(line + 1) + "  ");
    }
    // Level 3 is button index 2. The range check at the top guarantees that this index exists.
    highlight(levelNum - 1);
    if (NextBtn) NextBtn->setInteractable(true);
    enableFlasher(NextBtn);
    buttonClick();
    IsLevelSelected = true;
}

// Clears every mark before setting one, so two levels never look chosen together. The index is
// used unchecked and must lie within levelButton.
void levelManager1::highlight(int index) {
    for (const Ref<Button>& b : levelButton)
        setFill(b, false);
    setFill(levelButton[static_cast<std::size_t>(index)], true);
}

void levelManager1::LevelsHintSettings() {
    // "Level_Number" is written by nothing, so the hint follows the level chosen for the
    // current line; with none chosen there is no hint to show.
    SavedProgress progress;
    // A counter of 3 gives hint index 2; a counter of 0 gives -1, which the range check below
    // turns into an empty hint.
    const int index = progress.levelCounter(progress.equipedItem()) - 1;
    if (LevelHintTxt) {
        const bool known = index >= 0 && index < static_cast<int>(LevelsHint.size());
        LevelHintTxt->setText(known ? LevelsHint[static_cast<std::size_t>(index)] : "");
    }
    IsLevelSelected = false;
}

void levelManager1::buttonClick() {
    if (MainMenuController::instance) MainMenuController::instance->buttonClick();
}

BF_COMPONENT(levelManager1)

} // namespace bf

/*
 * Runs a model carousel around arrayIndex, the shown line: the arrows move it, the per-frame glide
 * aims the camera at it, and buying and selecting act on it. Ownership and the equipped line are
 * saved values that are read again when needed, not copied into the component. Buying takes two
 * steps: Buy hides the HUD and opens one of two dialogs, then Yes, No or OKButton closes the
 * dialog and brings the HUD back.
 */
#include "store/JetSelection.h"

#include <algorithm>
#include <string>

#include "frontend/MainMenuController.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "progress/ProgressKeys.h"
#include "progress/SavedProgress.h"
#include "store/StoreCarousel.h"

namespace bf {

namespace {
// The comparison is strict: a progress value of 4 still gets the refusal message, and 5 opens the
// confirmation.
constexpr int kGateLevel = 4;

// An unassigned reference is skipped, so a scene may leave out a control without breaking the
// handlers.
void setActive(const Ref<SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

void setInteractable(const Ref<SceneObject>& o, bool on) {
    if (!o) return;
    if (Button* b = o->getComponent<Button>()) b->setInteractable(on);
}
} // namespace

BF_TYPE_NAME(JetSelection::SelectedModelCharacteristics, "SelectedModelCharacteristics")

void JetSelection::SelectedModelCharacteristics::describe(
    Describe<SelectedModelCharacteristics>& d) {
    d.field("itemPos", &SelectedModelCharacteristics::itemPos);
}

void JetSelection::describe(Describe<JetSelection>& d) {
    d.field("buyButton", &JetSelection::buyButton)
        .field("selectButton", &JetSelection::selectButton)
        .field("selectedButton", &JetSelection::selectedButton)
        .field("NECMessage", &JetSelection::NECMessage)
        .field("ConfirmBuy", &JetSelection::ConfirmBuy)
        .field("nextButton", &JetSelection::nextButton)
        .field("previousButton", &JetSelection::previousButton)
        .field("hud", &JetSelection::hud)
        .field("StoreCamera", &JetSelection::StoreCamera)
        .field("cameraOffset", &JetSelection::cameraOffset)
        .field("ModelSpecs", &JetSelection::ModelSpecs)
        .field("arrayIndex", &JetSelection::arrayIndex)
        .field("Items", &JetSelection::Items)
        .field("Play", &JetSelection::Play);
    d.op("Next", &JetSelection::Next)
        .op("Previous", &JetSelection::Previous)
        .op("Buy", &JetSelection::Buy)
        .op("Yes", &JetSelection::Yes)
        .op("No", &JetSelection::No)
        .op("OKButton", &JetSelection::OKButton)
        .op("Select", &JetSelection::Select)
        .op("BtnSoundControl", &JetSelection::BtnSoundControl);
}

int JetSelection::gateValue() {
    // Nothing writes "Level_Number" itself; the current line's counter is the progress the
    // player can actually make.
    SavedProgress progress;
    const int line = progress.equipedItem();
    int counter = 0;
    if (keys::isBikeLine(line)) counter = prefs().getInt(keys::levelCounter(line));
    // A line that has no level counter leaves counter at 0, so "Level_Number" alone decides. With
    // "Level_Number" at 0 and the line's counter at 5 the result is 5, which passes the gate.
    return std::max(prefs().getInt("Level_Number"), counter);
}

void JetSelection::hidePlay() {
    if (Play) Play->object().setActive(false);
}

// Disables an arrow at its own end of the carousel instead of hiding it. With Items at 5, index 4
// disables next and index 0 disables previous.
void JetSelection::setArrows() {
    setInteractable(nextButton, arrayIndex + 1 != Items);
    setInteractable(previousButton, arrayIndex != 0);
}

void JetSelection::onEnable() {
    Time::setTimeScale(1);
    prefs().setInt("BuyItem_0", 1);
    hidePlay();
    if (carousel::owned(arrayIndex)) {
        setActive(buyButton, false);
        setActive(selectButton, true);
    }
    setArrows();
}

void JetSelection::onFrame() {
    // Items limits the arrows while ModelSpecs holds the positions, and nothing here ties the two
    // sizes together, so the index is checked before use. Outside the list the camera stays where
    // it is.
    if (arrayIndex >= 0 && arrayIndex < static_cast<int>(ModelSpecs.size()))
        carousel::glideCamera(StoreCamera, ModelSpecs[arrayIndex].itemPos, cameraOffset);
}

void JetSelection::Next() {
    BtnSoundControl();
    logInfo("Next" + std::to_string(prefs().getInt("Level_Number")));
    // At the last line step returns false and keeps the index, so the line's buttons are left
    // alone and only the arrows are refreshed.
    if (carousel::step(arrayIndex, +1, Items)) {
        const bool isOwned = carousel::owned(arrayIndex);
        if (isOwned && SavedProgress().equipedItem() == arrayIndex) {
            setActive(selectButton, true);
        } else {
            setActive(buyButton, !isOwned);
            setActive(selectButton, isOwned);
            setActive(selectedButton, false);
            hidePlay();
        }
    }
    setArrows();
}

void JetSelection::Previous() {
    BtnSoundControl();
    if (carousel::step(arrayIndex, -1, Items)) {
        if (carousel::owned(arrayIndex)) {
            setActive(buyButton, false);
            setActive(selectButton, true);
        } else {
            setActive(buyButton, true);
            setActive(selectButton, false);
            setActive(selectedButton, false);
            hidePlay();
        }
    }
    setArrows();
}

void JetSelection::Buy() {
    BtnSoundControl();
    // The condition picks which dialog reference to show, so one call opens either the
    // confirmation or the refusal, not both.
    setActive(gateValue() > kGateLevel ? ConfirmBuy : NECMessage, true);
    setActive(hud, false);
}

void JetSelection::Yes() {
    BtnSoundControl();
    // Expects Buy to have tested the gate already. The value must be 1, since that is what owned()
    // compares with. The buttons are switched by hand below because onFrame only moves the camera.
    prefs().setInt(carousel::buyKey(arrayIndex), 1);
    setActive(buyButton, false);
    setActive(selectButton, true);
    setActive(selectedButton, false);
    setActive(ConfirmBuy, false);
    setActive(hud, true);
}

void JetSelection::No() {
    BtnSoundControl();
    setActive(hud, true);
    setActive(ConfirmBuy, false);
}

void JetSelection::OKButton() {
    BtnSoundControl();
    setActive(NECMessage, false);
    setActive(hud, true);
}

void JetSelection::Select() {
    BtnSoundControl();
    // For an unowned line the saved choice stays as it was.
    if (carousel::owned(arrayIndex)) SavedProgress().setEquipedItem(arrayIndex);
}

void JetSelection::BtnSoundControl() {
    if (MainMenuController::instance) MainMenuController::instance->buttonClick();
}

BF_COMPONENT(JetSelection)

} // namespace bf

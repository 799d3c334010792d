/*
 * Runs the store screen around arrayIndex, the shown line, which the arrows move and which buying,
 * selecting, the video reward and the camera read. Two saved keys matter for a line: the buy key
 * decides ownership, and the video key records a reward and is turned back into ownership when the
 * store is enabled. A reward travels from the ad callback through RewardSuccessfull and a short
 * delayed call to adReward. The watch-video button is refreshed every frame, while the buy and
 * select controls change only when an action or a showing sets them.
 */
#include "store/StoreManager.h"

#include <algorithm>
#include <string>

#include "ads/MobAdsNetwork.h"
#include "frontend/MainMenuController.h"
#include "platform/core/Preferences.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "progress/SavedProgress.h"
#include "store/StoreCarousel.h"

namespace bf {

namespace {
constexpr int kLines = 5;
constexpr float kRewardDelay = 0.1f;
using carousel::buyKey;

void setActive(const Ref<SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}
} // namespace

BF_TYPE_NAME(StoreManager::ModelCharacteristics, "ModelCharacteristics")

Ref<StoreManager> StoreManager::instance;

void StoreManager::ModelCharacteristics::describe(Describe<ModelCharacteristics>& d) {
    d.field("UnlockText", &ModelCharacteristics::UnlockText)
        .field("itemPos", &ModelCharacteristics::itemPos);
}

void StoreManager::describe(Describe<StoreManager>& d) {
    d.field("buyButton", &StoreManager::buyButton)
        .field("selectButton", &StoreManager::selectButton)
        .field("nextButton", &StoreManager::nextButton)
        .field("previousButton", &StoreManager::previousButton)
        .field("StoreCamera", &StoreManager::StoreCamera)
        .field("cameraOffset", &StoreManager::cameraOffset)
        .field("ModelSpecs", &StoreManager::ModelSpecs)
        .field("WatchVideoBtn", &StoreManager::WatchVideoBtn)
        .field("VideoNotReady", &StoreManager::VideoNotReady)
        .field("arrayIndex", &StoreManager::arrayIndex)
        .field("Items", &StoreManager::Items)
        .field("Play", &StoreManager::Play);
    d.op("Next", &StoreManager::Next)
        .op("Previous", &StoreManager::Previous)
        .op("Buy", &StoreManager::Buy)
        .op("Yes", &StoreManager::Yes)
        .op("No", &StoreManager::No)
        .op("OKButton", &StoreManager::OKButton)
        .op("Select", &StoreManager::Select)
        .op("WatchVideo", &StoreManager::WatchVideo)
        .op("RewardSuccessfull", &StoreManager::RewardSuccessfull)
        .op("RewardFailed", &StoreManager::RewardFailed)
        .op("onRewardedVideoCompleted", &StoreManager::onRewardedVideoCompleted)
        .op("CallBackRewarded", &StoreManager::CallBackRewarded)
        .op("adReward", &StoreManager::adReward)
        .op("OK_VideoNotReady", &StoreManager::OK_VideoNotReady)
        .op("BtnSoundControl", &StoreManager::BtnSoundControl);
}

// onFrame and adReward look at the first character of the result without a null check, so every
// index must get a real string.
const char* StoreManager::videoKey(int line) {
    switch (line) {
    case 1:
        return "SecondBike";
    case 2:
        return "ThirdBike";
    case 3:
        return "FourthBike";
    case 4:
        return "FifthBike";
    default:
        return "";
    }
}

void StoreManager::onFirstFrame() {
    instance = this;
}

void StoreManager::onEnable() {
    Time::setTimeScale(1);
    Preferences& p = prefs();
    p.setInt(buyKey(0), 1);
    for (int line = 1; line < kLines; ++line) {
        if (line == 4) setActive(WatchVideoBtn, false);
        // The copy goes one way: a video key of 1 restores the buy key, while any other value
        // leaves the buy key alone, so a line bought through Yes stays owned.
        if (p.getInt(videoKey(line)) == 1) p.setInt(buyKey(line), 1);
    }
    if (Play) Play->object().setActive(false);
    const bool inRange = arrayIndex >= 0 && arrayIndex < Items;
    if (inRange) setBuyPicture(arrayIndex);
    if (carousel::owned(arrayIndex)) {
        setActive(buyButton, false);
        setSelectable(true);
        if (SavedProgress().equipedItem() != arrayIndex) setActive(selectButton, true);
    }
    setArrows();
}

void StoreManager::onFrame() {
    if (arrayIndex == 0) {
        setActive(WatchVideoBtn, false);
    } else if (const char* key = videoKey(arrayIndex); *key) {
        // The button follows the saved video key, so it disappears once adReward has written 1,
        // with no call from there. A value other than 0 or 1 leaves the button as it is.
        const int v = prefs().getInt(key);
        if (v == 0) setActive(WatchVideoBtn, true);
        if (v == 1) setActive(WatchVideoBtn, false);
    }
    if (arrayIndex >= 0 && arrayIndex < static_cast<int>(ModelSpecs.size()))
        carousel::glideCamera(StoreCamera, ModelSpecs[arrayIndex].itemPos, cameraOffset);
}

// Hides an arrow at its own end of the carousel: with Items at 5, index 4 hides next and index 0
// hides previous.
void StoreManager::setArrows() {
    setActive(nextButton, arrayIndex != Items - 1);
    setActive(previousButton, arrayIndex != 0);
}

void StoreManager::setBuyPicture(int line) {
    // The check is against ModelSpecs, the list indexed here, and not against Items. A line
    // outside it keeps the picture already showing.
    if (line < 0 || line >= static_cast<int>(ModelSpecs.size()) || !buyButton) return;
    if (Image* image = buyButton->getComponent<Image>())
        image->setSprite(ModelSpecs[line].UnlockText);
}

// The select button stays visible for an unowned line and only stops responding, unlike the buy
// button, which is hidden once the line is owned.
void StoreManager::setSelectable(bool on) {
    if (!selectButton) return;
    if (Button* b = selectButton->getComponent<Button>()) b->setInteractable(on);
}

// Matches the picture and the buy and select controls to the line's ownership. Play is only ever
// hidden here; Select is what turns it on.
void StoreManager::showLine(int line) {
    setBuyPicture(line);
    if (carousel::owned(line)) {
        setActive(buyButton, false);
        setSelectable(true);
        if (SavedProgress().equipedItem() != line && Play) Play->object().setActive(false);
    } else {
        setActive(buyButton, true);
        setSelectable(false);
        if (Play) Play->object().setActive(false);
    }
}

void StoreManager::Next() {
    BtnSoundControl();
    // step has already changed arrayIndex when showLine reads it, so the new line is shown. At the
    // end of the carousel it returns false and the view is left alone.
    if (carousel::step(arrayIndex, +1, Items)) showLine(arrayIndex);
    setArrows();
}

void StoreManager::Previous() {
    BtnSoundControl();
    if (carousel::step(arrayIndex, -1, Items)) showLine(arrayIndex);
    setArrows();
}

void StoreManager::Buy() {
    BtnSoundControl();
}

void StoreManager::Yes() {
    BtnSoundControl();
    setBuyPicture(arrayIndex);
    // The buy key alone is enough for owned(), so the video key is not touched here.
    prefs().setInt(buyKey(arrayIndex), 1);
    setSelectable(true);
    setActive(buyButton, false);
}

void StoreManager::No() {
    BtnSoundControl();
}

void StoreManager::OKButton() {
    BtnSoundControl();
}

void StoreManager::Select() {
    BtnSoundControl();
    if (carousel::owned(arrayIndex)) {
        SavedProgress().setEquipedItem(arrayIndex);
        if (Play) Play->object().setActive(true);
    }
    // Runs whether or not the line was owned; for an unowned line the saved choice is still the
    // earlier one.
    if (MainMenuController::instance) MainMenuController::instance->StoreToLS();
}

void StoreManager::WatchVideo() {
    if (!MobAdsNetwork::instance) {
        RewardFailed(); // no adapter, no video: say so rather than do nothing
        return;
    }
    // The ad's answer can arrive after the store has gone, so the callbacks capture a Ref and test
    // it instead of relying on a bare this.
    Ref<StoreManager> self(this);
    MobAdsNetwork::instance->ShowRewardedAd(
        [self] {
            if (self) self->RewardSuccessfull();
        },
        [self] {
            if (self) self->RewardFailed();
        });
}

void StoreManager::RewardSuccessfull() {
    onRewardedVideoCompleted();
}

void StoreManager::RewardFailed() {
    setActive(VideoNotReady, true);
}

void StoreManager::onRewardedVideoCompleted() {
    // The target is named by a string that the compiler can't check, so renaming the method means
    // changing this and its entry in describe as well.
    callLater("CallBackRewarded", kRewardDelay);
}

void StoreManager::CallBackRewarded() {
    adReward(arrayIndex);
}

void StoreManager::adReward(int bikeIndex) {
    const char* key = videoKey(bikeIndex);
    if (!*key) return;
    prefs().setInt(buyKey(bikeIndex), 1);
    prefs().setInt(key, 1);
    setActive(buyButton, false);
    setSelectable(true);
}

void StoreManager::OK_VideoNotReady() {
    setActive(VideoNotReady, false);
}

void StoreManager::BtnSoundControl() {
    if (MainMenuController::instance) MainMenuController::instance->buttonClick();
}

BF_COMPONENT(StoreManager)

} // namespace bf

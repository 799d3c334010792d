#include "frontend/MainMenuController.h"

#include "ads/AdsManager.h"
#include "frontend/LoadingCustomTime.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace bf {

namespace {
void showAll(const std::vector<Ref<SceneObject>>& panels, bool on) {
    for (const Ref<SceneObject>& p : panels) {
        if (p) p->setActive(on);
    }
}
} // namespace

Ref<MainMenuController> MainMenuController::instance;
bool MainMenuController::IsGoToBikeSelection = false;

void MainMenuController::describe(Describe<MainMenuController>& d) {
    d.field("MainMenu", &MainMenuController::MainMenu)
        .field("Store", &MainMenuController::Store)
        .field("levelsSelection", &MainMenuController::levelsSelection)
        .field("btnSound", &MainMenuController::btnSound)
        .field("Loading", &MainMenuController::Loading);
    d.op("buttonClick", &MainMenuController::buttonClick)
        .op("levelsToGamePlay", &MainMenuController::levelsToGamePlay);
}

void MainMenuController::onCreate() {
    Time::setTimeScale(1);
    if (instance) {
        destroy(object());
        return;
    }
    instance = this;
}

void MainMenuController::onFirstFrame() {
    if (IsGoToBikeSelection) {
        showAll(MainMenu, false);
        showAll(levelsSelection, false);
        showAll(Store, true);
        IsGoToBikeSelection = false;
    } else {
        showAll(MainMenu, true);
        showAll(levelsSelection, false);
        showAll(Store, false);
    }
}

void MainMenuController::buttonClick() {
    if (btnSound) btnSound->play();
}

void MainMenuController::levelsToGamePlay() {
    buttonClick();
    if (auto* screen = Loading ? Loading->getComponent<LoadingCustomTime>() : nullptr)
        screen->LoadScene("GamePlay", 2);
    if (AdsManager::instance) AdsManager::instance->LoadingAds();
}

BF_COMPONENT(MainMenuController)

} // namespace bf

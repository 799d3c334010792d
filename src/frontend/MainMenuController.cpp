/*
 * Moves the player between menu screens by switching groups of scene objects on and off. onCreate
 * settles which controller is live, onFirstFrame picks the opening screen, and after that the
 * button methods each make one transition. Two flags track the overlays: isback while the exit
 * panel is up and Isprivacy while the privacy panel is up, and both block mainToExit. A method
 * that opens or closes an overlay must therefore keep its flag in step, or the back key stops
 * working or opens the exit panel over another one.
 */
#include "frontend/MainMenuController.h"

#include "ads/AdsManager.h"
#include "frontend/LoadingCustomTime.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "progress/SavedProgress.h"

namespace bf {

namespace {
void showAll(const std::vector<Ref<SceneObject>>& panels, bool on) {
    for (const Ref<SceneObject>& p : panels) {
        if (p) p->setActive(on);
    }
}
void show(const Ref<SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}
} // namespace

Ref<MainMenuController> MainMenuController::instance;
bool MainMenuController::IsGoToBikeSelection = false;

void MainMenuController::describe(Describe<MainMenuController>& d) {
    d.field("ExitPanel", &MainMenuController::ExitPanel)
        .field("PrivacyPanel", &MainMenuController::PrivacyPanel)
        .field("Effects", &MainMenuController::Effects)
        .field("MainCamera", &MainMenuController::MainCamera)
        .field("MainMenu", &MainMenuController::MainMenu)
        .field("Store", &MainMenuController::Store)
        .field("levelsSelection", &MainMenuController::levelsSelection)
        .field("btnSound", &MainMenuController::btnSound)
        .field("Loading", &MainMenuController::Loading)
        .field("IsGoToBikeSelection", &MainMenuController::IsGoToBikeSelection)
        .field("isback", &MainMenuController::isback)
        .field("Isprivacy", &MainMenuController::Isprivacy)
        .field("Links", &MainMenuController::Links);
    d.op("buttonClick", &MainMenuController::buttonClick)
        .op("mainToPrivacyNext", &MainMenuController::mainToPrivacyNext)
        .op("OpenPrivacyUrl", &MainMenuController::OpenPrivacyUrl)
        .op("PolicyAccept", &MainMenuController::PolicyAccept)
        .op("PolicyDecline", &MainMenuController::PolicyDecline)
        .op("PrivacyToMainBack", &MainMenuController::PrivacyToMainBack)
        .op("RateUs", &MainMenuController::RateUs)
        .op("MainToStore", &MainMenuController::MainToStore)
        .op("StoreToMain", &MainMenuController::StoreToMain)
        .op("StoreToLS", &MainMenuController::StoreToLS)
        .op("LevelsToStoreBack", &MainMenuController::LevelsToStoreBack)
        .op("levelsToGamePlay", &MainMenuController::levelsToGamePlay)
        .op("mainToExit", &MainMenuController::mainToExit)
        .op("ExitYes", &MainMenuController::ExitYes)
        .op("ExitNo", &MainMenuController::ExitNo);
}

void MainMenuController::onCreate() {
    // Runs before the duplicate check, so creating either copy restores normal speed. The loading
    // screen waits in scaled time, and at a time scale of 0 its wait would not end.
    Time::setTimeScale(1);
    if (instance) {
        // At once: a copy that lived to the end of the frame would answer the back key too.
        world().destroyNow(object());
        // This object may already be gone after destroyNow, so nothing here may touch a member
        // before returning.
        return;
    }
    instance = this;
}

void MainMenuController::onFirstFrame() {
    // The flag is static and so outlives the scene change that leads back here. It is cleared once
    // used; otherwise every later menu start would open the store too.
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

void MainMenuController::onFrame() {
    // The key counts on every frame it is held, but the first call sets isback, so the following
    // ones return without replaying the click.
    if (Input::keyHeld(Key::Escape)) mainToExit();
}

void MainMenuController::buttonClick() {
    if (btnSound) btnSound->play();
}

void MainMenuController::mainToPrivacyNext() {
    buttonClick();
    show(Effects, false);
    show(PrivacyPanel, true);
    Isprivacy = true;
}

void MainMenuController::OpenPrivacyUrl() {
    buttonClick();
    Links.open(&OutboundLinks::Addresses::privacyPolicy);
    // Recorded without looking at the result of open, so the panel closes even when the page could
    // not be opened.
    SavedProgress().setPrivacy(1);
    show(PrivacyPanel, false);
    show(Effects, true);
    Isprivacy = false;
}

void MainMenuController::PolicyAccept() {
    buttonClick();
    SavedProgress().setPrivacy(1);
    show(PrivacyPanel, false);
    show(Effects, true);
    Isprivacy = false;
}

void MainMenuController::PolicyDecline() {
    show(Effects, true);
    buttonClick();
    // Closes the panel and clears Isprivacy; "Privacy" stays as it was.
    PrivacyToMainBack();
}

void MainMenuController::PrivacyToMainBack() {
    buttonClick();
    show(Effects, true);
    showAll(MainMenu, true);
    show(PrivacyPanel, false);
    Isprivacy = false;
}

void MainMenuController::RateUs() {
    buttonClick();
    Links.open(&OutboundLinks::Addresses::storePage);
}

void MainMenuController::MainToStore() {
    showAll(Store, true);
    showAll(MainMenu, false);
    // The menu camera is off while the store is open: the moves into the store hide it, and both
    // ways out show it again. Effects return only on the way to the main menu, not to level
    // selection.
    show(MainCamera, false);
    show(Effects, false);
    buttonClick();
}

void MainMenuController::StoreToMain() {
    showAll(Store, false);
    showAll(MainMenu, true);
    show(Effects, true);
    buttonClick();
    show(MainCamera, true);
}

void MainMenuController::StoreToLS() {
    buttonClick();
    showAll(Store, false);
    showAll(levelsSelection, true);
    show(MainCamera, true);
}

void MainMenuController::LevelsToStoreBack() {
    buttonClick();
    showAll(Store, true);
    showAll(levelsSelection, false);
    show(MainCamera, false);
}

void MainMenuController::levelsToGamePlay() {
    buttonClick();
    // LoadScene activates the loading object and returns at once, so the ads are requested while
    // its 2 scaled seconds run. If the object or its component is not wired, no scene loads, yet
    // the ads are still requested.
    if (auto* screen = Loading ? Loading->getComponent<LoadingCustomTime>() : nullptr)
        screen->LoadScene("GamePlay", 2);
    if (AdsManager::instance) AdsManager::instance->LoadingAds();
}

void MainMenuController::mainToExit() {
    // Stops a second exit panel request and keeps the exit panel from opening over the privacy
    // panel.
    if (isback || Isprivacy) return;
    buttonClick();
    show(ExitPanel, true);
    show(Effects, false);
    isback = true;
}

void MainMenuController::ExitYes() {
    buttonClick();
    Application::quit();
}

void MainMenuController::ExitNo() {
    show(Effects, true);
    show(ExitPanel, false);
    buttonClick();
    // Lets the back key and the exit button open the panel again.
    isback = false;
}

BF_COMPONENT(MainMenuController)

} // namespace bf

#pragma once
#include <vector>

#include "frontend/OutboundLinks.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

class AudioSource;

/// The main-menu scene's screen flow: one of the main menu, bike store and level selection
/// panel groups at a time, the privacy and exit panels over them, the back key (it opens
/// the exit panel unless the exit or privacy panel is up), the privacy and store-page
/// links, the menu click for every front-end screen, and the start of the gameplay scene
/// through the loading screen with the loading ads. The first live controller keeps
/// `instance`; a later one removes its own object at creation.
class MainMenuController : public Component {
  public:
    static void describe(Describe<MainMenuController>& d);

    /// The live controller; a second one destroys its own object.
    static Ref<MainMenuController> instance;
    /// Set by the level to open the bike store on the next main-menu start; not saved.
    static bool IsGoToBikeSelection;

    Ref<SceneObject> ExitPanel;
    Ref<SceneObject> PrivacyPanel;
    Ref<SceneObject> Effects;
    Ref<SceneObject> MainCamera;
    std::vector<Ref<SceneObject>> MainMenu;
    std::vector<Ref<SceneObject>> Store;
    std::vector<Ref<SceneObject>> levelsSelection;
    Ref<AudioSource> btnSound;
    Ref<SceneObject> Loading;
    /// Where the privacy-policy and store pages are.
    OutboundLinks Links;

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

    /// Plays the menu click from its start.
    void buttonClick();
    /// Opens the privacy panel over the main menu.
    void mainToPrivacyNext();
    /// Opens the privacy-policy page, records it under "Privacy" and closes the panel.
    void OpenPrivacyUrl();
    /// Records the accepted policy under "Privacy" and closes the panel.
    void PolicyAccept();
    /// Closes the privacy panel without recording anything.
    void PolicyDecline();
    /// Closes the privacy panel and shows the main menu.
    void PrivacyToMainBack();
    /// Opens the game's store page.
    void RateUs();
    void MainToStore();
    void StoreToMain();
    void StoreToLS();
    void LevelsToStoreBack();
    /// Loads the gameplay scene through the loading screen, with the loading ads.
    void levelsToGamePlay();
    /// The on-screen exit button: what the back key does, under the same conditions.
    void mainToExit();
    /// Quits the application.
    void ExitYes();
    /// Closes the exit panel.
    void ExitNo();

  private:
    bool isback = false;
    bool Isprivacy = false;
};

} // namespace bf

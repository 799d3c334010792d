#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

class AudioSource;

/// The main-menu scene's screen flow: which panel group shows, the menu click, and the
/// start of the gameplay scene through the loading screen.
class MainMenuController : public Component {
  public:
    static void describe(Describe<MainMenuController>& d);

    /// The live controller; a second one destroys its own object.
    static Ref<MainMenuController> instance;
    /// Set by the level to open the bike store on the next main-menu start; not saved.
    static bool IsGoToBikeSelection;

    std::vector<Ref<SceneObject>> MainMenu;
    std::vector<Ref<SceneObject>> Store;
    std::vector<Ref<SceneObject>> levelsSelection;
    Ref<AudioSource> btnSound;
    Ref<SceneObject> Loading;

    void onCreate() override;
    void onFirstFrame() override;
    /// Plays the menu click from its start.
    void buttonClick();
    /// Loads the gameplay scene through the loading screen, with the loading ads.
    void levelsToGamePlay();
};

} // namespace bf

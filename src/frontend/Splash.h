#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

class AudioSource;
class Text;

/// The first scene's screen: types " LOADING\nPLEASE WAIT\n..." letter by letter with a
/// click per letter, and loads "MainMenu" `SceneTime` seconds after its first frame. Both
/// waits are in scaled time.
class Splash : public Component {
  public:
    static void describe(Describe<Splash>& d);

    float letterPause = 0.1f;
    Ref<AudioSource> sound;
    Ref<Text> textComp;
    float SceneTime = 0;

    void onFirstFrame() override;
    /// Waits SceneTime seconds, then loads "MainMenu".
    Routine SceneToLoad();
    /// Types the message into textComp, one letter per letterPause.
    Routine TypeText();

  private:
    std::string objective_text;
    std::string message;
};

} // namespace bf

#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Reaches the sounds manager that survives scene loads, which a scene's own buttons cannot
/// name: asks for `Cue` each time its object is switched on (a screen's music), and offers
/// the settings panel and any cue to buttons. Does nothing while no sounds manager lives.
class SoundsCue : public Component {
  public:
    static void describe(Describe<SoundsCue>& d);

    /// The cue asked for when the object is switched on; -1 for none.
    int Cue = -1;

    void onEnable() override;
    /// Asks the sounds manager for a cue (a SoundsLocation value).
    void Play_Sound(int Soundss);
    /// Opens the sounds manager's settings panel.
    void SettingsPanel();
};

} // namespace bf

/*
 * Forwards sound requests from a scene's objects to the one living sounds manager, turning plain
 * integers into cues.
 */
#include "frontend/SoundsCue.h"

#include "frontend/SoundsManager.h"

namespace bf {

void SoundsCue::describe(Describe<SoundsCue>& d) {
    d.field("Cue", &SoundsCue::Cue);
    d.op("Play_Sound", &SoundsCue::Play_Sound).op("SettingsPanel", &SoundsCue::SettingsPanel);
}

void SoundsCue::onEnable() {
    // Zero is a real cue (MainMenu), so only negative values mean none.
    if (Cue >= 0) Play_Sound(Cue);
}

void SoundsCue::Play_Sound(int Soundss) {
    if (SoundsManager::instance)
        SoundsManager::instance->Play_Sound(static_cast<SoundsLocation>(Soundss));
}

void SoundsCue::SettingsPanel() {
    if (SoundsManager::instance) SoundsManager::instance->SettingsPanel();
}

BF_COMPONENT(SoundsCue)

} // namespace bf

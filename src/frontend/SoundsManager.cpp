/*
 * Switches music and effect sources by cue, and carries two volume levels between the saved
 * progress, the sliders and the mixer. The first manager created claims the static reference; on
 * its first frame it subscribes to scene loads and restores the saved volumes. The two level
 * setters work the other way, updating the mixer and then saving. Cues arrive either as enum
 * values or, through the described operation, as plain integers.
 */
#include "frontend/SoundsManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Slider.h"
#include "progress/SavedProgress.h"

namespace bf {

namespace {
// Sources are optional: a reference that is not set is skipped, so a cue still handles its
// remaining sources.
void play(const Ref<AudioSource>& s) {
    if (s) s->play();
}
void stop(const Ref<AudioSource>& s) {
    if (s) s->stop();
}
void pause(const Ref<AudioSource>& s) {
    if (s) s->pause();
}
} // namespace

Ref<SoundsManager> SoundsManager::instance;

void SoundsManager::describe(Describe<SoundsManager>& d) {
    d.field("Settings", &SoundsManager::Settings)
        .field("SoundsSlider", &SoundsManager::SoundsSlider)
        .field("MusicSlider", &SoundsManager::MusicSlider)
        .field("Audio_Mixer", &SoundsManager::Audio_Mixer)
        .field("MainMenuSounds", &SoundsManager::MainMenuSounds)
        .field("MainMenuMusic", &SoundsManager::MainMenuMusic)
        .field("GamePlayMusic", &SoundsManager::GamePlayMusic)
        .field("LevelSelectionMusic", &SoundsManager::LevelSelectionMusic)
        .field("StoreMusic", &SoundsManager::StoreMusic)
        .field("ButtonSound", &SoundsManager::ButtonSound)
        .field("Pause_DS", &SoundsManager::Pause_DS)
        .field("LevelComplete_DS", &SoundsManager::LevelComplete_DS)
        .field("LevelFail_DS", &SoundsManager::LevelFail_DS)
        .field("PickupSound", &SoundsManager::PickupSound);
    // "Play_Sound" is bound to playCue, which takes an int and casts it to SoundsLocation before
    // calling the method that has the public name.
    d.op("OnSceneLoaded", &SoundsManager::OnSceneLoaded)
        .op("SetSoundsLevel", &SoundsManager::SetSoundsLevel)
        .op("SetMusicLevel", &SoundsManager::SetMusicLevel)
        .op("SettingsPanel", &SoundsManager::SettingsPanel)
        .op("SettingsPanelOk", &SoundsManager::SettingsPanelOk)
        .op("Play_Sound", &SoundsManager::playCue);
}

void SoundsManager::onCreate() {
    object().keepAcrossLoads();
    if (instance) {
        // At once, so that a copy never subscribes to scene loads or touches the volumes.
        world().destroyNow(object());
        // Leaving here keeps `instance` on the first manager; falling through would point it at
        // the copy just destroyed.
        return;
    }
    instance = this;
}

void SoundsManager::onFirstFrame() {
    world().scenes().addLoadedListener(*this,
                                       [this](const std::string& scene) { OnSceneLoaded(scene); });
    loadVolumes();
}

void SoundsManager::loadVolumes() {
    SavedProgress progress;
    // A slider keeps its value inside its range, so the mixer gets the kept value.
    if (SoundsSlider) SoundsSlider->setValue(progress.soundVolume());
    if (MusicSlider) MusicSlider->setValue(progress.musicVolume());
    // The levels are read back from the sliders, so a missing slider leaves its mixer parameter as
    // it was.
    if (SoundsSlider) Audio_Mixer.setFloat("BG_Sound", SoundsSlider->value);
    if (MusicSlider) Audio_Mixer.setFloat("Music", MusicSlider->value);
}

void SoundsManager::OnSceneLoaded(const std::string&) {
    // The name passed in is ignored; the scene manager is asked for the active scene instead.
    logInfo("Start Function   " + world().scenes().activeScene());
}

void SoundsManager::SetSoundsLevel(float SoundsLevel) {
    Audio_Mixer.setFloat("BG_Sound", SoundsLevel);
    // With a slider present its own value is saved, and the argument is only the fallback. The
    // mixer takes the argument in both cases.
    SavedProgress().setSoundVolume(SoundsSlider ? SoundsSlider->value : SoundsLevel);
}

void SoundsManager::SetMusicLevel(float MusicLevel) {
    Audio_Mixer.setFloat("Music", MusicLevel);
    SavedProgress().setMusicVolume(MusicSlider ? MusicSlider->value : MusicLevel);
}

void SoundsManager::SettingsPanel() {
    if (Settings) Settings->setActive(true);
}

void SoundsManager::SettingsPanelOk() {
    if (Settings) Settings->setActive(false);
}

// The first four cues belong to screens: each starts its own music and stops the sources of the
// other three. The cues after them leave the other screens' music alone. There is no default case,
// so an integer such as 42 cast to the enum matches nothing and changes nothing.
void SoundsManager::Play_Sound(SoundsLocation Soundss) {
    switch (Soundss) {
    // The main menu is the one screen with two sources, which is why the other three screen cues
    // each stop both of them.
    case SoundsLocation::MainMenu:
        play(MainMenuMusic);
        play(MainMenuSounds);
        stop(LevelSelectionMusic);
        stop(GamePlayMusic);
        stop(StoreMusic);
        break;
    case SoundsLocation::GamePlayMusic:
        play(GamePlayMusic);
        stop(LevelSelectionMusic);
        stop(MainMenuMusic);
        stop(MainMenuSounds);
        stop(StoreMusic);
        break;
    case SoundsLocation::LevelSelection:
        play(LevelSelectionMusic);
        stop(MainMenuMusic);
        stop(MainMenuSounds);
        stop(GamePlayMusic);
        stop(StoreMusic);
        break;
    case SoundsLocation::Store:
        play(StoreMusic);
        stop(LevelSelectionMusic);
        stop(MainMenuMusic);
        stop(MainMenuSounds);
        stop(GamePlayMusic);
        break;
    // GamePlayMusic is paused here rather than stopped, and the Resume cue starts it again.
    case SoundsLocation::Pause:
        play(Pause_DS);
        pause(GamePlayMusic);
        break;
    case SoundsLocation::LevelComplete:
        play(LevelComplete_DS);
        pause(GamePlayMusic);
        break;
    case SoundsLocation::LevelFail:
        play(LevelFail_DS);
        pause(GamePlayMusic);
        break;
    case SoundsLocation::pickup:
        play(PickupSound);
        pause(GamePlayMusic);
        break;
    // Touches no other source, so a click leaves the music as it is.
    case SoundsLocation::ButtonSound:
        play(ButtonSound);
        break;
    // The counterpart of Pause: it silences Pause_DS before the gameplay music starts again.
    // Sources started by LevelComplete or LevelFail are not stopped here.
    case SoundsLocation::Resume:
        stop(Pause_DS);
        play(GamePlayMusic);
        break;
    }
}

BF_COMPONENT(SoundsManager)

} // namespace bf

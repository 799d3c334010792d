#pragma once
#include <string>

#include "frontend/SoundsLocation.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

class AudioSource;
class Slider;

/// The player's effects and music volumes: kept under "G_Sound" and "G_Music", applied to
/// the mixer's "BG_Sound" and "Music" parameters, shown on its own settings panel. Plays
/// and stops the music and effect sources by cue. One lives for the whole run on an object
/// that survives scene loads; copies that arrive later remove themselves at creation.
class SoundsManager : public Component {
  public:
    static void describe(Describe<SoundsManager>& d);

    /// The live sounds manager.
    static Ref<SoundsManager> instance;

    Ref<SceneObject> Settings;
    Ref<Slider> SoundsSlider;
    Ref<Slider> MusicSlider;
    AudioMixer Audio_Mixer;
    Ref<AudioSource> MainMenuSounds;
    Ref<AudioSource> MainMenuMusic;
    Ref<AudioSource> GamePlayMusic;
    Ref<AudioSource> LevelSelectionMusic;
    Ref<AudioSource> StoreMusic;
    Ref<AudioSource> ButtonSound;
    Ref<AudioSource> Pause_DS;
    Ref<AudioSource> LevelComplete_DS;
    Ref<AudioSource> LevelFail_DS;
    Ref<AudioSource> PickupSound;

    void onCreate() override;
    void onFirstFrame() override;

    /// Writes "Start Function   " and the active scene's name; runs on every scene load.
    void OnSceneLoaded(const std::string& scene);
    /// Sets the mixer's effects level and keeps the slider's value under "G_Sound".
    void SetSoundsLevel(float SoundsLevel);
    /// Sets the mixer's music level and keeps the slider's value under "G_Music".
    void SetMusicLevel(float MusicLevel);
    /// Shows the settings panel.
    void SettingsPanel();
    /// Hides the settings panel.
    void SettingsPanelOk();
    /// Starts and stops sources for a cue; a value that names no cue does nothing.
    void Play_Sound(SoundsLocation Soundss);

  private:
    void loadVolumes();
    void playCue(int Soundss) { Play_Sound(static_cast<SoundsLocation>(Soundss)); }
};

} // namespace bf

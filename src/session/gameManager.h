#pragma once
// The controller of the level being played: picks the level from the saved progress,
// shows it with its objective, switches the HUD groups, pauses, and ends the level in
// completion or failure. Equipment, triggers and the ad layer reach it through `instance`.
#include <string>
#include <vector>

#include "ads/adLocation.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Sprite.h"

namespace bf {

class AudioSource;
class Image;
class Text;
class Toggle;

class gameManager : public Component {
  public:
    /// Per-level data shared by every bike line; `Levels` is the current line's level root.
    struct LevelsData {
        bool IfLevelConsistTime = false;
        float LevelsTime = 0;
        Ref<SceneObject> Levels;
        static void describe(Describe<LevelsData>& d);
    };

    static void describe(Describe<gameManager>& d);

    /// The live controller.
    static Ref<gameManager> instance;

    Ref<Text> gamePlayTime;
    Ref<Image> Objective;
    float gameTime = 0;
    int LevelNumber = 0;
    bool isGameOver = false;
    bool IsTimeStart = false;
    bool IsTimeLess = false;
    bool isLevelCompButRetry = false;
    bool IsLevelComplete = false;
    Ref<SceneObject> hud;
    Ref<SceneObject> CielingCrane_hud;
    Ref<SceneObject> Msk_hud;
    Ref<SceneObject> Trolly_hud;
    Ref<SceneObject> TimeUi;
    Ref<SceneObject> timeAlarm;
    Ref<SceneObject> LevelParent;
    Ref<SceneObject> Fading;
    Ref<SceneObject> Objective_Dialouge;
    Ref<SceneObject> ParkedImg;
    Ref<SceneObject> PickBtn_CC;
    Ref<SceneObject> DropBtn_CC;
    Ref<AudioSource> BtnSFX;
    Ref<AudioSource> TrolliRollSound;
    Ref<AudioSource> TinTin;
    Ref<AudioSource> Colllision;
    Ref<AudioSource> BreathingSound;
    Ref<AudioSource> Metal;
    Ref<AudioSource> CeilingCraneSound;
    Ref<AudioSource> FactoryAmbiance;
    std::vector<Ref<SceneObject>> Dialogs;
    std::vector<Ref<SceneObject>> LevelsOfBikes;
    std::vector<Ref<SceneObject>> OnCompleteCutScene;
    std::vector<SpriteAsset> LevelObjectives;
    std::vector<Ref<Toggle>> HitIndicator;
    Ref<SceneObject> Loading;
    std::vector<LevelsData> AllLevelsData;

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

    // Start, dialogs and leaving the level.
    void OK_Objective();
    void Pause();
    void Resume();
    void Menu();
    void Retry();
    void buttonClick();
    void OpenUrl(const std::string& UrlToBeLoaded);

    // HUD groups: each leaves at most one equipment group on.
    void TrolliControlsStatus();
    void CeilingCraneControlsStatus();
    void MSKControlsStatus();
    void OnCutScene_ControlsStatus();

    // Outcome.
    void OnLevelFail();
    void OnLevelComplete();
    void OnFailAndRewardComplete();
    void Next();
    void SelectionWhenDutyDone();

    // In-level events.
    void OnHit();
    void OnPark();
    void OnParkedImg();
    void TrolliRace(bool IsRace);
    void PickObject_CC();
    void DropObject_CC();
    void MaterailBelt();
    void CraneSound(bool input);

    /// Number of levels of a line.
    int levelCount() const { return static_cast<int>(AllLevelsData.size()); }
    /// The current level's root, or null.
    SceneObject* currentLevel() const;

  private:
    Routine MissionFailed();
    Routine MissionCompleted();
    Routine ParkedImgRoutine();
    void LevelsPrefs();
    void LevelsPrefsWhenRetry();
    void GameTimer();
    void showLevel();
    void hookPathEnds();
    void showAd(adLocation location) const;
    void loadScene(const std::string& name);

    float miliseconds = 0;
    float seconds = 0;
    float minutes = 0;
    bool IsCompleted = false;
    int HitCount = 0;
    bool objectiveDone_ = false; // the level timer runs only once the objective is read
    bool leaving_ = false;       // a scene load has been asked for: the outcome is over
};

} // namespace bf

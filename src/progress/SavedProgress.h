#pragma once
// Typed access to the saved progress. There is no cache: every read asks the store and
// every write goes to it at once, so scenes never disagree about a value.
#include "progress/ProgressKeys.h"

namespace bf {

class Preferences;

/// A view of the preferences store through the game's keys.
class SavedProgress {
  public:
    /// Works on the current world's store.
    SavedProgress();
    explicit SavedProgress(Preferences& store) : store_(store) {}

    /// "EquipedItem": the current bike line (not checked; see isBikeLine).
    int equipedItem() const;
    void setEquipedItem(int line);
    /// The line that is played: "EquipedItem" when it names a line, otherwise line 0, so a
    /// damaged value still plays and records a line as a whole.
    int playedLine() const;

    /// The line's level counter; 0 for a bad line.
    int levelCounter(int line) const;
    /// Writes the line's level counter; a bad line writes nothing.
    void setLevelCounter(int line, int value);

    /// "SceneNumber", the number inside every unlock key (nothing writes it).
    int sceneNumber() const;
    /// The raw value under the unlock key of a level (the key reads "SceneNumber" now).
    int unlockValue(int line, int levelIndex) const;
    /// Whether the level shows as unlocked: its unlock key holds exactly 1.
    bool isLevelUnlocked(int line, int levelIndex) const;
    /// Writes 1 under the level's unlock key; a bad line writes nothing.
    void unlockLevel(int line, int levelIndex);

    /// Whether the line is owned: "BuyItem_<line>" holds exactly 1.
    bool isLineOwned(int line) const;
    /// Writes 1 under the line's ownership key; a bad line writes nothing.
    void setLineOwned(int line);
    /// Whether the line's rewarded-video flag holds exactly 1 (line 0 has no flag: false).
    bool isLineVideoUnlocked(int line) const;
    /// Writes 1 under the line's rewarded-video flag; line 0 and bad lines write nothing.
    void setLineVideoUnlocked(int line);

    /// "Level_Number", the level number without line suffix.
    int levelNumber() const;
    int cash() const;
    void setCash(int value);
    /// "EquipeItem", the player store's equipped item (not the bike line).
    int equipeItem() const;
    void setEquipeItem(int item);
    int currentItem() const;
    void setCurrentItem(int item);
    /// "Sound": 1 = the player store plays its click.
    int sound() const;
    float soundVolume() const;
    void setSoundVolume(float value);
    float musicVolume() const;
    void setMusicVolume(float value);
    /// "ConsentPanel": 1 = the consent question has been answered.
    int consentPanel() const;
    void setConsentPanel(int value);
    /// "ConsentSet": 1 = agreed to personalised ads.
    int consentSet() const;
    void setConsentSet(int value);
    /// Whether "ConsentSet" holds a value at all.
    bool hasConsentSet() const;
    int privacy() const;
    void setPrivacy(int value);

  private:
    Preferences& store_;
};

} // namespace bf

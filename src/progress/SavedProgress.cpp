/*
 * Gives typed access to the saved progress, with each call going straight to the preference store
 * and no copy kept here. Per-line methods check the line first, so a bad line reads as 0 or false
 * and its writes are dropped. The plain values are passed through without range checks.
 */
#include "progress/SavedProgress.h"

#include "platform/core/Preferences.h"
#include "platform/core/World.h"

namespace bf {

SavedProgress::SavedProgress() : store_(prefs()) {}

int SavedProgress::equipedItem() const {
    return store_.getInt(keys::kEquipedItem);
}
void SavedProgress::setEquipedItem(int line) {
    store_.setInt(keys::kEquipedItem, line);
}
int SavedProgress::playedLine() const {
    const int line = equipedItem();
    return keys::isBikeLine(line) ? line : 0;
}

int SavedProgress::levelCounter(int line) const {
    if (!keys::isBikeLine(line)) return 0;
    return store_.getInt(keys::levelCounter(line));
}

void SavedProgress::setLevelCounter(int line, int value) {
    // Without this check a bad line would produce an empty key, and the value would be written
    // under it.
    if (!keys::isBikeLine(line)) return;
    store_.setInt(keys::levelCounter(line), value);
}

int SavedProgress::sceneNumber() const {
    return store_.getInt(keys::kSceneNumber);
}

int SavedProgress::unlockValue(int line, int levelIndex) const {
    if (!keys::isBikeLine(line)) return 0;
    return store_.getInt(keys::unlockKey(line, sceneNumber(), levelIndex));
}

bool SavedProgress::isLevelUnlocked(int line, int levelIndex) const {
    // Only exactly 1 counts as unlocked, which is the value unlockLevel writes.
    return unlockValue(line, levelIndex) == 1;
}

void SavedProgress::unlockLevel(int line, int levelIndex) {
    if (!keys::isBikeLine(line)) return;
    // Writes for the scene saved at this moment, so the scene number must already be the intended
    // one.
    store_.setInt(keys::unlockKey(line, sceneNumber(), levelIndex), 1);
}

bool SavedProgress::isLineOwned(int line) const {
    return keys::isBikeLine(line) && store_.getInt(keys::ownership(line)) == 1;
}

void SavedProgress::setLineOwned(int line) {
    if (!keys::isBikeLine(line)) return;
    store_.setInt(keys::ownership(line), 1);
}

bool SavedProgress::isLineVideoUnlocked(int line) const {
    const std::string key = keys::rewardedVideo(line);
    return !key.empty() && store_.getInt(key) == 1;
}

void SavedProgress::setLineVideoUnlocked(int line) {
    const std::string key = keys::rewardedVideo(line);
    if (!key.empty()) store_.setInt(key, 1);
}

int SavedProgress::levelNumber() const {
    // A key of its own, "Level_Number", separate from the per-line counters such as
    // "Level_Number01".
    return store_.getInt(keys::kLevelNumber);
}
int SavedProgress::cash() const {
    return store_.getInt(keys::kCash);
}
void SavedProgress::setCash(int value) {
    store_.setInt(keys::kCash, value);
}
int SavedProgress::equipeItem() const {
    // Reads "EquipeItem", a different key from the "EquipedItem" behind equipedItem and
    // playedLine; setting one doesn't change the other.
    return store_.getInt(keys::kEquipeItem);
}
void SavedProgress::setEquipeItem(int item) {
    store_.setInt(keys::kEquipeItem, item);
}
int SavedProgress::currentItem() const {
    return store_.getInt(keys::kCurrentItem);
}
void SavedProgress::setCurrentItem(int item) {
    store_.setInt(keys::kCurrentItem, item);
}
int SavedProgress::sound() const {
    // An integer under "Sound", independent of the float volume kept under "G_Sound".
    return store_.getInt(keys::kSound);
}
float SavedProgress::soundVolume() const {
    return store_.getFloat(keys::kGSound);
}
void SavedProgress::setSoundVolume(float value) {
    store_.setFloat(keys::kGSound, value);
}
float SavedProgress::musicVolume() const {
    return store_.getFloat(keys::kGMusic);
}
void SavedProgress::setMusicVolume(float value) {
    store_.setFloat(keys::kGMusic, value);
}
int SavedProgress::consentPanel() const {
    return store_.getInt(keys::kConsentPanel);
}
void SavedProgress::setConsentPanel(int value) {
    store_.setInt(keys::kConsentPanel, value);
}
int SavedProgress::consentSet() const {
    return store_.getInt(keys::kConsentSet);
}
void SavedProgress::setConsentSet(int value) {
    store_.setInt(keys::kConsentSet, value);
}
bool SavedProgress::hasConsentSet() const {
    // Tells a stored 0 from a value that was never written, which consentSet alone can't show.
    return store_.hasKey(keys::kConsentSet);
}
int SavedProgress::privacy() const {
    return store_.getInt(keys::kPrivacy);
}
void SavedProgress::setPrivacy(int value) {
    store_.setInt(keys::kPrivacy, value);
}

} // namespace bf

#pragma once
// Every key of the saved progress, and the one place where the per-line keys are formed.
// Writers and readers of a key must agree byte for byte, so nothing else in the game
// spells a key.
#include <string>
#include <string_view>

namespace bf::keys {

/// Number of bike lines; a line is 0 .. kBikeLineCount - 1.
inline constexpr int kBikeLineCount = 5;

inline constexpr std::string_view kEquipedItem = "EquipedItem";
inline constexpr std::string_view kSceneNumber = "SceneNumber";
inline constexpr std::string_view kLevelNumber = "Level_Number";
inline constexpr std::string_view kCash = "Cash";
inline constexpr std::string_view kEquipeItem = "EquipeItem";
inline constexpr std::string_view kCurrentItem = "CurrentItem";
inline constexpr std::string_view kSound = "Sound";
inline constexpr std::string_view kGSound = "G_Sound";
inline constexpr std::string_view kGMusic = "G_Music";
inline constexpr std::string_view kConsentPanel = "ConsentPanel";
inline constexpr std::string_view kConsentSet = "ConsentSet";
inline constexpr std::string_view kPrivacy = "Privacy";

/// Whether `line` names one of the bike lines.
constexpr bool isBikeLine(int line) {
    return line >= 0 && line < kBikeLineCount;
}

/// The level counter of a line: "Level_Number01" … "Level_Number05"; empty for a bad line.
std::string levelCounter(int line);
/// The unlock-key prefix of a line: "levels_Bike1" … "levels_Bike5"; empty for a bad line.
std::string unlockPrefix(int line);
/// Prefix, scene number, "_", level index, all decimal: "levels_Bike10_4"; empty for a bad line.
std::string unlockKey(int line, int sceneNumber, int levelIndex);
/// The ownership key of a line: "BuyItem_0" … "BuyItem_4"; empty for a bad line.
std::string ownership(int line);
/// The rewarded-video flag of a line: "SecondBike" … "FifthBike"; empty for line 0 (it has
/// none) and for a bad line.
std::string rewardedVideo(int line);

} // namespace bf::keys

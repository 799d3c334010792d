/*
 * Builds the per-line key strings, returning an empty string for a line out of range.
 */
#include "progress/ProgressKeys.h"

#include <array>

namespace bf::keys {

std::string levelCounter(int line) {
    if (!isBikeLine(line)) return {};
    // The zero is literal text, so two digits hold only while line + 1 stays below 10.
    return "Level_Number0" + std::to_string(line + 1);
}

std::string unlockPrefix(int line) {
    if (!isBikeLine(line)) return {};
    return "levels_Bike" + std::to_string(line + 1);
}

std::string unlockKey(int line, int sceneNumber, int levelIndex) {
    if (!isBikeLine(line)) return {};
    return unlockPrefix(line) + std::to_string(sceneNumber) + "_" + std::to_string(levelIndex);
}

std::string ownership(int line) {
    if (!isBikeLine(line)) return {};
    return "BuyItem_" + std::to_string(line);
}

std::string rewardedVideo(int line) {
    static constexpr std::array<const char*, kBikeLineCount> names = {"", "SecondBike", "ThirdBike",
                                                                      "FourthBike", "FifthBike"};
    if (!isBikeLine(line)) return {};
    return names[static_cast<std::size_t>(line)];
}

} // namespace bf::keys

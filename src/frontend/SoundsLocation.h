/*
 * Numbers the sound cues explicitly, because SoundsCue and SoundsManager::playCue cast plain
 * integers to them.
 */
#pragma once
#include <cstdint>

namespace bf {

/// The cues SoundsManager::Play_Sound accepts.
enum class SoundsLocation : std::int32_t {
    MainMenu = 0,
    GamePlayMusic = 1,
    LevelSelection = 2,
    Store = 3,
    Pause = 4,
    LevelComplete = 5,
    LevelFail = 6,
    pickup = 7,
    ButtonSound = 8,
    Resume = 9,
};

} // namespace bf

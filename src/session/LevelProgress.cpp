/*
 * Moves the saved progress on after a finished level and back for a retry. Both steps work on the
 * played line's stored counter, while the caller's level index only decides whether that counter
 * moves.
 */
#include "session/LevelProgress.h"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/core/Log.h"
#include "progress/SavedProgress.h"

namespace bf {

namespace {
// Lines past these write no log line.
constexpr std::array<const char*, 3> kRecordLines = {"Bike 1  ", "Bike 2  ", "Bike 3  "};
constexpr std::array<const char*, 4> kRollBackLines = {"Bike 1  ", "Bike 2  ", "Bike 3  ",
                                                       "Bike 4  "};
// Reaching this counter on line 0 or 1 grants the following line.
constexpr int kGrantCounter = 9;
constexpr int kLastGrantingLine = 1;
} // namespace

bool LevelProgress::record(SavedProgress& progress, int& levelNumber, int levelCount) {
    const int line = progress.playedLine();
    bool advanced = false;
    if (levelNumber >= 0 && levelNumber < levelCount) {
        levelNumber += 1;
        progress.unlockLevel(line, levelNumber);
        // A stored 0 counts as 1 and becomes 2, so the second level plays next.
        const int counter = std::max(progress.levelCounter(line), 1);
        if (counter < std::numeric_limits<int>::max()) progress.setLevelCounter(line, counter + 1);
        advanced = true;
    }
    if (line < static_cast<int>(kRecordLines.size())) logInfo(kRecordLines[line]);
    // Reads the counter back after the write: a stored 8 has just become 9 and grants the next
    // line.
    if (line <= kLastGrantingLine && progress.levelCounter(line) == kGrantCounter) {
        progress.setLineOwned(line + 1);
    }
    return advanced;
}

void LevelProgress::rollBack(SavedProgress& progress, int levelNumber, int levelCount) {
    const int line = progress.playedLine();
    // The record advances to an index from 1 to levelCount, so 0 means that nothing was recorded.
    // Unlocks and ownership stay as written.
    if (levelNumber >= 1 && levelNumber <= levelCount) {
        const int counter = progress.levelCounter(line);
        if (counter > std::numeric_limits<int>::min()) progress.setLevelCounter(line, counter - 1);
    }
    if (line < static_cast<int>(kRollBackLines.size())) logInfo(kRollBackLines[line]);
}

} // namespace bf

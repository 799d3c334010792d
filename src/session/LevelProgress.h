#pragma once
// The progress record of a finished level and its rollback on retry, kept apart from the
// level controller so that every key write can be checked on its own.
//
// The level counter always names the level to play next (1-based). The record sets it
// from the level just played rather than adding to whatever the store holds, so a
// counter that was missing or out of range still moves on to the next level.
namespace bf {

class SavedProgress;

class LevelProgress {
  public:
    /// Records the level `levelNumber` (0-based) of the current line as done: unlocks the
    /// next index, moves the counter on, grants the next line at counter 9 (lines 0, 1).
    /// Advances `levelNumber` to the next index when there is one; returns whether it did.
    static bool record(SavedProgress& progress, int& levelNumber, int levelCount);
    /// Puts the counter back on the level just recorded; `levelNumber` is the index the
    /// record advanced to.
    static void rollBack(SavedProgress& progress, int levelNumber, int levelCount);
};

} // namespace bf

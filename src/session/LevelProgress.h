#pragma once
// The progress record of a finished level and its rollback on retry, kept apart from the
// level controller so that every key write can be checked on its own.
//
// The level counter always names the level to play next (1-based). The record reads it
// from the store and writes it back plus one (the rollback minus one), so a counter that
// changed while the level ran moves on from its stored value. A counter below 1 plays the
// first level, so the record counts it as 1; neither step wraps at the ends of int.
namespace bf {

class SavedProgress;

class LevelProgress {
  public:
    /// Records the level `levelNumber` (0-based) of the played line as done: unlocks the
    /// next index, moves the counter on, grants the next line at counter 9 (lines 0, 1).
    /// Advances `levelNumber` to the next index when there is one; returns whether it did.
    static bool record(SavedProgress& progress, int& levelNumber, int levelCount);
    /// Lowers the played line's counter by one, back on the level just recorded;
    /// `levelNumber` is the index the record advanced to.
    static void rollBack(SavedProgress& progress, int levelNumber, int levelCount);
};

} // namespace bf

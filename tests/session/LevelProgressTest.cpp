/*
 * Checks how finishing a level moves the saved progress on and how a replay moves it back.
 * record() takes the line from "EquipedItem", advances that line's counter, unlocks the next index
 * and raises the caller's level; rollBack() is called with that raised level and lowers the
 * counter again. Counters run one ahead of indexes, so index 3 is played on counter 4. The tests
 * fill a store, call one or both, and compare the keys, the level and the game log.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/MemoryPreferences.h"
#include "platform/core/World.h"
#include "progress/SavedProgress.h"
#include "session/LevelProgress.h"

namespace bf {
namespace {

class LevelProgressTest : public testing::Test {
  protected:
    LevelProgressTest() { world.log().addSink(&sink); }
    int intAt(const std::string& key) const {
        auto v = store.find(key);
        return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : -999;
    }
    std::vector<std::string> gameLines() const { return sink.texts(LogChannel::Game); }

    World world;
    CaptureSink sink;
    MemoryPreferences store;
    SavedProgress progress{store};
};

TEST_F(LevelProgressTest, RecordUnlocksNextIndexAndMovesCounterOn) {
    store.setInt("Level_Number01", 4);
    int level = 3;
    EXPECT_TRUE(LevelProgress::record(progress, level, 10));
    EXPECT_EQ(level, 4);
    EXPECT_EQ(intAt("levels_Bike10_4"), 1);
    EXPECT_EQ(intAt("Level_Number01"), 5);
    EXPECT_EQ(store.size(), 2u);
    EXPECT_EQ(gameLines(), (std::vector<std::string>{"Bike 1  "}));
}

TEST_F(LevelProgressTest, RecordPerLineKeysLogsAndGrants) {
    struct Case {
        int line;
        int counterBefore;
        const char* counterKey;
        const char* unlockKey;
        const char* log;     // "" when the line logs nothing
        const char* granted; // "" when nothing is granted
    };
    const Case cases[] = {
        {0, 4, "Level_Number01", "levels_Bike10_4", "Bike 1  ", ""},
        {0, 8, "Level_Number01", "levels_Bike10_8", "Bike 1  ", "BuyItem_1"},
        {0, 9, "Level_Number01", "levels_Bike10_9", "Bike 1  ", ""},
        {1, 8, "Level_Number02", "levels_Bike20_8", "Bike 2  ", "BuyItem_2"},
        {1, 3, "Level_Number02", "levels_Bike20_3", "Bike 2  ", ""},
        {2, 8, "Level_Number03", "levels_Bike30_8", "Bike 3  ", ""},
        {3, 8, "Level_Number04", "levels_Bike40_8", "", ""},
        {4, 2, "Level_Number05", "levels_Bike50_2", "", ""},
    };
    for (const Case& c : cases) {
        World w;
        CaptureSink s;
        w.log().addSink(&s);
        MemoryPreferences st;
        SavedProgress p(st);
        st.setInt("EquipedItem", c.line);
        st.setInt(c.counterKey, c.counterBefore);
        // The index is one below the counter, so the unlocked index, level + 1, equals
        // counterBefore: counter 8 unlocks "levels_Bike10_8".
        int level = c.counterBefore - 1;
        LevelProgress::record(p, level, 10);
        SCOPED_TRACE(testing::Message() << "line " << c.line << " counter " << c.counterBefore);
        EXPECT_EQ(st.getInt(c.counterKey), c.counterBefore + 1);
        EXPECT_EQ(st.getInt(c.unlockKey), 1);
        std::vector<std::string> expectedLog;
        if (*c.log) expectedLog.push_back(c.log);
        EXPECT_EQ(s.texts(LogChannel::Game), expectedLog);
        // Two keys are set by the test, "EquipedItem" and the counter, and record() adds the
        // unlock. A grant makes it four.
        const std::size_t expectedKeys = 3u + (*c.granted ? 1u : 0u);
        EXPECT_EQ(st.size(), expectedKeys);
        if (*c.granted) {
            EXPECT_EQ(st.getInt(c.granted), 1);
        }
    }
}

TEST_F(LevelProgressTest, OtherLinesKeepTheirKeys) {
    store.setInt("EquipedItem", 3);
    for (int line = 0; line < keys::kBikeLineCount; ++line)
        store.setInt(keys::levelCounter(line), 5);
    int level = 4;
    LevelProgress::record(progress, level, 10);
    EXPECT_EQ(intAt("Level_Number04"), 6);
    for (const char* key : {"Level_Number01", "Level_Number02", "Level_Number03", "Level_Number05"})
        EXPECT_EQ(intAt(key), 5) << key;
    EXPECT_EQ(intAt("levels_Bike40_5"), 1);
}

TEST_F(LevelProgressTest, BadLineRecordsAndRollsBackLineZero) {
    for (int line : {-1, 5, 99, std::numeric_limits<int>::min()}) {
        World w;
        CaptureSink s;
        w.log().addSink(&s);
        MemoryPreferences st;
        SavedProgress p(st);
        st.setInt("EquipedItem", line);
        st.setInt("Level_Number01", 3);
        int level = 2;
        EXPECT_TRUE(LevelProgress::record(p, level, 10)) << line;
        EXPECT_EQ(level, 3);
        EXPECT_EQ(st.getInt("Level_Number01"), 4) << line;
        EXPECT_EQ(st.getInt("levels_Bike10_3"), 1) << line;
        LevelProgress::rollBack(p, level, 10);
        EXPECT_EQ(st.getInt("Level_Number01"), 3) << line;
        EXPECT_EQ(st.getInt("EquipedItem"), line) << "the saved line is left as it is";
        EXPECT_EQ(s.texts(LogChannel::Game), (std::vector<std::string>{"Bike 1  ", "Bike 1  "}));
    }
}

TEST_F(LevelProgressTest, RecordAndRollBackWorkOnTheStoredCounter) {
    // The level started on counter 4 (index 3); the counter changed while it ran.
    store.setInt("Level_Number01", 7);
    int level = 3;
    // The two results come from different sources. The counter follows the store, 7 to 8, while
    // the unlock follows the level passed in, index 3 + 1 = 4.
    LevelProgress::record(progress, level, 10);
    EXPECT_EQ(intAt("Level_Number01"), 8);
    EXPECT_EQ(intAt("levels_Bike10_4"), 1);
    store.setInt("Level_Number01", 2);
    LevelProgress::rollBack(progress, level, 10);
    EXPECT_EQ(intAt("Level_Number01"), 1);
}

TEST_F(LevelProgressTest, CountersAtTheEndsOfIntNeitherWrapNorStick) {
    struct Case {
        int before;
        int afterRecord;
        int afterRollBack; // of the counter as the record left it
    };
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    // At the largest int the counter stays put, as adding one would overflow, and a roll back
    // still takes one off. Counters below 1 count as 1 when recording, so 0, -5 and the smallest
    // int all become 2 and then roll back to 1.
    for (Case c : {Case{kMax, kMax, kMax - 1}, Case{kMin, 2, 1}, Case{-5, 2, 1}, Case{0, 2, 1}}) {
        store.setInt("Level_Number01", c.before);
        int level = 0;
        LevelProgress::record(progress, level, 10);
        EXPECT_EQ(intAt("Level_Number01"), c.afterRecord) << c.before;
        LevelProgress::rollBack(progress, level, 10);
        EXPECT_EQ(intAt("Level_Number01"), c.afterRollBack) << c.before;
    }
    // Rolling back from the smallest int leaves it there, since taking one off would overflow.
    store.setInt("Level_Number01", kMin);
    LevelProgress::rollBack(progress, 1, 10);
    EXPECT_EQ(intAt("Level_Number01"), kMin);
}

TEST_F(LevelProgressTest, LastLevelRecordAdvancesPastTheEndOnce) {
    store.setInt("Level_Number01", 10);
    // Index 9 is the last of 10. Recording it moves the level to 10, which equals the level count,
    // so the second record() finds nothing left to finish and returns false.
    int level = 9;
    EXPECT_TRUE(LevelProgress::record(progress, level, 10));
    EXPECT_EQ(level, 10);
    EXPECT_EQ(intAt("Level_Number01"), 11);
    EXPECT_EQ(intAt("levels_Bike10_10"), 1);
    // Nothing after the end: no write, the line is still logged.
    EXPECT_FALSE(LevelProgress::record(progress, level, 10));
    EXPECT_EQ(intAt("Level_Number01"), 11);
    EXPECT_EQ(gameLines(), (std::vector<std::string>{"Bike 1  ", "Bike 1  "}));
}

TEST_F(LevelProgressTest, MissingCounterStillMovesOnToTheNextLevel) {
    int level = 0; // the controller plays index 0 when the counter reads 0
    LevelProgress::record(progress, level, 10);
    // A missing counter is taken as 1 and becomes 2. Moving from 0 to 1 would lead back to index
    // 0, the level just finished.
    EXPECT_EQ(intAt("Level_Number01"), 2);
}

TEST_F(LevelProgressTest, SceneNumberIsPartOfTheUnlockKey) {
    // The scene number follows the line's number in the key, so index 1 is stored under
    // "levels_Bike1" + "2" + "_1".
    store.setInt("SceneNumber", 2);
    store.setInt("Level_Number01", 1);
    int level = 0;
    LevelProgress::record(progress, level, 10);
    EXPECT_EQ(intAt("levels_Bike12_1"), 1);
    EXPECT_EQ(intAt("levels_Bike10_1"), -999);
}

TEST_F(LevelProgressTest, RollBackReturnsCounterToTheLevelJustPlayed) {
    for (int line = 0; line < keys::kBikeLineCount; ++line) {
        World w;
        CaptureSink s;
        w.log().addSink(&s);
        MemoryPreferences st;
        SavedProgress p(st);
        st.setInt("EquipedItem", line);
        st.setInt(keys::levelCounter(line), 6);
        int level = 5;
        LevelProgress::record(p, level, 10);
        // Drops what record() logged, so the check below sees the text from rollBack() alone.
        s.lines.clear();
        LevelProgress::rollBack(p, level, 10);
        EXPECT_EQ(p.levelCounter(line), 6) << line;
        // record() raised the level to 6 and unlocked index 6; an unlock of 7 would mean that
        // rollBack() had advanced once more.
        EXPECT_EQ(p.unlockValue(line, 7), 0) << "no unlock two past the replayed level";
        std::vector<std::string> expected;
        if (line <= 3) expected.push_back("Bike " + std::to_string(line + 1) + "  ");
        EXPECT_EQ(s.texts(LogChannel::Game), expected) << line;
    }
}

TEST_F(LevelProgressTest, RollBackAfterTheLastLevelReplaysTheLastLevel) {
    store.setInt("Level_Number01", 10);
    int level = 9;
    LevelProgress::record(progress, level, 10);
    // The level now equals the level count, which makes record() refuse, but rollBack() must still
    // work: the counter goes from 11 to 10, which is index 9 again.
    LevelProgress::rollBack(progress, level, 10);
    EXPECT_EQ(intAt("Level_Number01"), 10);
}

} // namespace
} // namespace bf

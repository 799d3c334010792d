/*
 * Pins down the name, kind and value of the keys that hold saved progress. The functions that
 * build keys are compared with names written out in full. The table from savedKeys() then pairs
 * such names with the SavedProgress methods that read and write them, and two tests walk it with
 * an empty store for each row: one stores under the name and reads through the method, the other
 * writes through the method and looks under the name. A renamed key would leave values that are
 * already saved unread, so these strings have to stay as they are.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/MemoryPreferences.h"
#include "progress/ProgressKeys.h"
#include "progress/SavedProgress.h"

namespace bf {
namespace {

struct LineKeys {
    int line;
    const char* counter;
    const char* prefix;
    const char* ownership;
    const char* video;
};

class LineKeysTest : public testing::TestWithParam<LineKeys> {};

TEST_P(LineKeysTest, EveryPerLineKeyIsFormedExactly) {
    const LineKeys& k = GetParam();
    EXPECT_EQ(keys::levelCounter(k.line), k.counter);
    EXPECT_EQ(keys::unlockPrefix(k.line), k.prefix);
    EXPECT_EQ(keys::ownership(k.line), k.ownership);
    EXPECT_EQ(keys::rewardedVideo(k.line), k.video);
}

INSTANTIATE_TEST_SUITE_P(
    AllLines, LineKeysTest,
    testing::Values(LineKeys{0, "Level_Number01", "levels_Bike1", "BuyItem_0", ""},
                    LineKeys{1, "Level_Number02", "levels_Bike2", "BuyItem_1", "SecondBike"},
                    LineKeys{2, "Level_Number03", "levels_Bike3", "BuyItem_2", "ThirdBike"},
                    LineKeys{3, "Level_Number04", "levels_Bike4", "BuyItem_3", "FourthBike"},
                    LineKeys{4, "Level_Number05", "levels_Bike5", "BuyItem_4", "FifthBike"}));

TEST(ProgressKeysTest, UnlockKeysCarryPrefixSceneNumberUnderscoreAndIndex) {
    struct Case {
        int line, scene, index;
        const char* key;
    };
    const Case cases[] = {
        {0, 0, 0, "levels_Bike10_0"},   {0, 0, 4, "levels_Bike10_4"},
        {4, 0, 0, "levels_Bike50_0"},   {2, 0, 10, "levels_Bike30_10"},
        {1, 7, 3, "levels_Bike27_3"},   {3, 12, 9, "levels_Bike412_9"},
        {0, -1, 2, "levels_Bike1-1_2"}, {0, 0, -1, "levels_Bike10_-1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keys::unlockKey(c.line, c.scene, c.index), c.key)
            << "line " << c.line << " scene " << c.scene << " index " << c.index;
    }
}

TEST(ProgressKeysTest, OutOfRangeLinesFormNoKey) {
    for (int line : {-1, 5, 6, 100}) {
        EXPECT_FALSE(keys::isBikeLine(line));
        EXPECT_EQ(keys::levelCounter(line), "");
        EXPECT_EQ(keys::unlockPrefix(line), "");
        EXPECT_EQ(keys::unlockKey(line, 0, 0), "");
        EXPECT_EQ(keys::ownership(line), "");
        EXPECT_EQ(keys::rewardedVideo(line), "");
    }
    for (int line = 0; line < keys::kBikeLineCount; ++line)
        EXPECT_TRUE(keys::isBikeLine(line));
}

// The saved-key table: every key the game keeps, its kind, how the game reads it and, for
// the keys the game writes, how it writes it and what.
struct SavedKey {
    const char* key;
    PrefKind kind;
    // Reads as double so that integer and float keys fit in one table; an int converts to double
    // without loss.
    std::function<double(const SavedProgress&)> read;
    std::function<void(SavedProgress&)> write; // null: nothing in the game writes it
    double written = 0;
};

std::vector<SavedKey> savedKeys() {
    using P = SavedProgress;
    // The unlock rows rely on the store being empty: the missing "SceneNumber" reads 0, which is
    // the 0 after "levels_Bike1" and "levels_Bike5". "EquipedItem" and "EquipeItem" are two
    // different keys, so neither spelling may be changed to match the other.
    std::vector<SavedKey> rows = {
        {"EquipedItem", PrefKind::Int, [](const P& p) { return p.equipedItem(); },
         [](P& p) { p.setEquipedItem(3); }, 3},
        {"SceneNumber", PrefKind::Int, [](const P& p) { return p.sceneNumber(); }, nullptr},
        {"levels_Bike10_0", PrefKind::Int, [](const P& p) { return p.unlockValue(0, 0); },
         [](P& p) { p.unlockLevel(0, 0); }, 1},
        {"levels_Bike50_4", PrefKind::Int, [](const P& p) { return p.unlockValue(4, 4); },
         [](P& p) { p.unlockLevel(4, 4); }, 1},
        {"Level_Number", PrefKind::Int, [](const P& p) { return p.levelNumber(); }, nullptr},
        {"Cash", PrefKind::Int, [](const P& p) { return p.cash(); }, [](P& p) { p.setCash(7); }, 7},
        {"EquipeItem", PrefKind::Int, [](const P& p) { return p.equipeItem(); },
         [](P& p) { p.setEquipeItem(2); }, 2},
        {"CurrentItem", PrefKind::Int, [](const P& p) { return p.currentItem(); },
         [](P& p) { p.setCurrentItem(2); }, 2},
        {"Sound", PrefKind::Int, [](const P& p) { return p.sound(); }, nullptr},
        {"G_Sound", PrefKind::Float, [](const P& p) { return p.soundVolume(); },
         [](P& p) { p.setSoundVolume(0.25f); }, 0.25},
        {"G_Music", PrefKind::Float, [](const P& p) { return p.musicVolume(); },
         [](P& p) { p.setMusicVolume(0.25f); }, 0.25},
        {"ConsentPanel", PrefKind::Int, [](const P& p) { return p.consentPanel(); },
         [](P& p) { p.setConsentPanel(1); }, 1},
        {"ConsentSet", PrefKind::Int, [](const P& p) { return p.consentSet(); },
         [](P& p) { p.setConsentSet(1); }, 1},
        {"Privacy", PrefKind::Int, [](const P& p) { return p.privacy(); },
         [](P& p) { p.setPrivacy(1); }, 1},
    };
    // These names are written out and not taken from the keys functions, so an error there can't
    // hide itself. The loop indexes the arrays by line, so they need an entry for every line when
    // kBikeLineCount grows, with one fewer in videos.
    const char* const counters[] = {"Level_Number01", "Level_Number02", "Level_Number03",
                                    "Level_Number04", "Level_Number05"};
    const char* const owned[] = {"BuyItem_0", "BuyItem_1", "BuyItem_2", "BuyItem_3", "BuyItem_4"};
    const char* const videos[] = {"SecondBike", "ThirdBike", "FourthBike", "FifthBike"};
    for (int line = 0; line < keys::kBikeLineCount; ++line) {
        // The line is captured by value because the functions are called after the loop has ended.
        rows.push_back({counters[line], PrefKind::Int,
                        [line](const P& p) { return p.levelCounter(line); },
                        [line](P& p) { p.setLevelCounter(line, 9); }, 9});
        rows.push_back({owned[line], PrefKind::Int,
                        [line](const P& p) { return p.isLineOwned(line) ? 1 : 0; },
                        [line](P& p) { p.setLineOwned(line); }, 1});
        if (line == 0) continue;
        rows.push_back({videos[line - 1], PrefKind::Int,
                        [line](const P& p) { return p.isLineVideoUnlocked(line) ? 1 : 0; },
                        [line](P& p) { p.setLineVideoUnlocked(line); }, 1});
    }
    return rows;
}

TEST(ProgressKeysTest, EveryKeyReadsZeroWhenMissingAndReadsItsValueUnderItsName) {
    for (const SavedKey& row : savedKeys()) {
        SCOPED_TRACE(row.key);
        MemoryPreferences store;
        SavedProgress progress(store);
        EXPECT_EQ(row.read(progress), 0);
        if (row.kind == PrefKind::Int) {
            // The value is stored after SavedProgress was made and read once before, so the method
            // has to look in the store again and can't return an earlier result.
            store.setInt(row.key, 1);
            EXPECT_EQ(row.read(progress), 1);
        } else {
            store.setFloat(row.key, 0.5f);
            EXPECT_EQ(row.read(progress), 0.5);
        }
    }
}

TEST(ProgressKeysTest, EveryWriteStoresOneKeyOfItsKind) {
    for (const SavedKey& row : savedKeys()) {
        // Rows such as "SceneNumber" and "Sound" have no writer, and calling an empty
        // std::function would throw.
        if (!row.write) continue;
        SCOPED_TRACE(row.key);
        MemoryPreferences store;
        SavedProgress progress(store);
        row.write(progress);
        // A count of one shows that the writer added no other key; the next checks show that this
        // one has the right name, kind and value.
        EXPECT_EQ(store.size(), 1u);
        EXPECT_EQ(store.kindOf(row.key), row.kind);
        // The two branches combine to float, which is compared with a double. That is exact here
        // because the written values, small whole numbers and 0.25, have exact float forms.
        EXPECT_EQ(row.kind == PrefKind::Int ? store.getInt(row.key) : store.getFloat(row.key),
                  row.written);
    }
}

} // namespace
} // namespace bf

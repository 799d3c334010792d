/*
 * Checks what SavedProgress reads from and writes to a preference store, including missing keys,
 * bad lines and values other than 1. The fixture shares one store between the test and the
 * progress object, so a test can set a raw key and read it through a method, or call a method and
 * look at the raw key with intAt() or floatAt(). Tests that count keys depend on the store
 * starting empty.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/MemoryPreferences.h"
#include "progress/SavedProgress.h"

namespace bf {
namespace {

class SavedProgressTest : public testing::Test {
  protected:
    // Gives -999 when the key is missing or holds another type, so a stored 0 can be told from no
    // value, which getters reading 0 for both can't show. The type is checked first because
    // std::get throws on the wrong one.
    int intAt(const std::string& key) const {
        auto v = store.find(key);
        return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : -999;
    }
    float floatAt(const std::string& key) const {
        auto v = store.find(key);
        return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : -999.0f;
    }
    // The store has to be declared before progress, which is constructed from it.
    MemoryPreferences store;
    SavedProgress progress{store};
};

TEST_F(SavedProgressTest, FreshStoreReadsZeroEverywhere) {
    EXPECT_EQ(progress.equipedItem(), 0);
    for (int line = 0; line < keys::kBikeLineCount; ++line) {
        EXPECT_EQ(progress.levelCounter(line), 0);
        EXPECT_FALSE(progress.isLevelUnlocked(line, 0));
        EXPECT_FALSE(progress.isLineOwned(line));
        EXPECT_FALSE(progress.isLineVideoUnlocked(line));
    }
    EXPECT_EQ(progress.sceneNumber(), 0);
    EXPECT_EQ(progress.levelNumber(), 0);
    EXPECT_EQ(progress.soundVolume(), 0.0f);
    EXPECT_EQ(progress.musicVolume(), 0.0f);
    EXPECT_FALSE(progress.hasConsentSet());
    EXPECT_EQ(store.size(), 0u) << "reading must never write";
}

// Each writer names the key and kind it must produce, and nothing else may appear.
TEST_F(SavedProgressTest, EachWriterTouchesExactlyItsOwnKey) {
    struct Case {
        const char* key;
        std::function<void(SavedProgress&)> write;
        // Chooses which type the stored value must have; the number itself is held as a double for
        // both kinds.
        bool isFloat;
        double value;
    };
    // The two unlock rows also show that the scene number is read but not written: it is missing,
    // counts as 0 in the key, and the store still ends with one entry. Writing 0 to "ConsentSet"
    // must create the key too, even though a missing one reads 0.
    const Case cases[] = {
        {"EquipedItem", [](SavedProgress& p) { p.setEquipedItem(3); }, false, 3},
        {"Level_Number01", [](SavedProgress& p) { p.setLevelCounter(0, 4); }, false, 4},
        {"Level_Number05", [](SavedProgress& p) { p.setLevelCounter(4, 2); }, false, 2},
        {"levels_Bike10_4", [](SavedProgress& p) { p.unlockLevel(0, 4); }, false, 1},
        {"levels_Bike50_0", [](SavedProgress& p) { p.unlockLevel(4, 0); }, false, 1},
        {"BuyItem_0", [](SavedProgress& p) { p.setLineOwned(0); }, false, 1},
        {"BuyItem_4", [](SavedProgress& p) { p.setLineOwned(4); }, false, 1},
        {"SecondBike", [](SavedProgress& p) { p.setLineVideoUnlocked(1); }, false, 1},
        {"FifthBike", [](SavedProgress& p) { p.setLineVideoUnlocked(4); }, false, 1},
        {"Cash", [](SavedProgress& p) { p.setCash(250); }, false, 250},
        {"EquipeItem", [](SavedProgress& p) { p.setEquipeItem(2); }, false, 2},
        {"CurrentItem", [](SavedProgress& p) { p.setCurrentItem(5); }, false, 5},
        {"G_Sound", [](SavedProgress& p) { p.setSoundVolume(0.5f); }, true, 0.5},
        {"G_Music", [](SavedProgress& p) { p.setMusicVolume(0.25f); }, true, 0.25},
        {"ConsentPanel", [](SavedProgress& p) { p.setConsentPanel(1); }, false, 1},
        {"ConsentSet", [](SavedProgress& p) { p.setConsentSet(0); }, false, 0},
        {"Privacy", [](SavedProgress& p) { p.setPrivacy(1); }, false, 1},
    };
    for (const Case& c : cases) {
        // A new store for each case keeps the count of one about this writer alone.
        MemoryPreferences fresh;
        SavedProgress p(fresh);
        c.write(p);
        EXPECT_EQ(fresh.size(), 1u) << c.key;
        auto v = fresh.find(c.key);
        // Stops the test here when the key is missing, since the lines below read through the
        // optional.
        ASSERT_TRUE(v.has_value()) << c.key;
        if (c.isFloat) {
            ASSERT_TRUE(std::holds_alternative<float>(*v)) << c.key;
            EXPECT_FLOAT_EQ(std::get<float>(*v), static_cast<float>(c.value)) << c.key;
        } else {
            ASSERT_TRUE(std::holds_alternative<int>(*v)) << c.key;
            EXPECT_EQ(std::get<int>(*v), static_cast<int>(c.value)) << c.key;
        }
    }
}

TEST_F(SavedProgressTest, UnlockKeyFollowsTheStoredSceneNumber) {
    progress.unlockLevel(0, 2);
    EXPECT_EQ(intAt("levels_Bike10_2"), 1);
    EXPECT_TRUE(progress.isLevelUnlocked(0, 2));
    // The key is built from the stored scene number on every call, so the same line and index now
    // mean "levels_Bike13_2". The earlier unlock isn't moved or removed; it stays under
    // "levels_Bike10_2".
    store.setInt("SceneNumber", 3);
    EXPECT_FALSE(progress.isLevelUnlocked(0, 2)) << "another scene number hides the unlock";
    progress.unlockLevel(0, 2);
    EXPECT_EQ(intAt("levels_Bike13_2"), 1);
}

TEST_F(SavedProgressTest, OnlyTheValueOneCountsAsUnlockedOrOwned) {
    for (int v : {0, 2, -1, 7}) {
        store.setInt("levels_Bike20_1", v);
        store.setInt("BuyItem_1", v);
        store.setInt("ThirdBike", v);
        EXPECT_FALSE(progress.isLevelUnlocked(1, 1)) << v;
        EXPECT_FALSE(progress.isLineOwned(1)) << v;
        EXPECT_FALSE(progress.isLineVideoUnlocked(2)) << v;
        // unlockValue() passes on the stored number unchanged, while isLevelUnlocked() accepts 1
        // and nothing else.
        EXPECT_EQ(progress.unlockValue(1, 1), v);
    }
    store.setInt("levels_Bike20_1", 1);
    store.setInt("BuyItem_1", 1);
    store.setInt("ThirdBike", 1);
    EXPECT_TRUE(progress.isLevelUnlocked(1, 1));
    EXPECT_TRUE(progress.isLineOwned(1));
    EXPECT_TRUE(progress.isLineVideoUnlocked(2));
}

TEST_F(SavedProgressTest, LinesKeepSeparateCounters) {
    // Every line gets its own value, 10 to 14, so a counter read or written for the wrong line
    // shows up.
    for (int line = 0; line < keys::kBikeLineCount; ++line)
        store.setInt(keys::levelCounter(line), 10 + line);
    progress.setLevelCounter(3, 7);
    EXPECT_EQ(intAt("Level_Number04"), 7);
    for (int line : {0, 1, 2, 4})
        EXPECT_EQ(progress.levelCounter(line), 10 + line);
}

TEST_F(SavedProgressTest, BadLinesReadZeroAndWriteNothing) {
    // The setters ignore a line outside 0..4 without storing under an empty key, and the getters
    // answer as if nothing was saved.
    for (int line : {-1, 5, 42}) {
        progress.setLevelCounter(line, 3);
        progress.unlockLevel(line, 0);
        progress.setLineOwned(line);
        progress.setLineVideoUnlocked(line);
        EXPECT_EQ(progress.levelCounter(line), 0);
        EXPECT_FALSE(progress.isLevelUnlocked(line, 0));
        EXPECT_FALSE(progress.isLineOwned(line));
    }
    progress.setLineVideoUnlocked(0); // line 0 has no video flag
    EXPECT_EQ(store.size(), 0u);
}

// The two names differ by one letter and are stored apart, so setting one must not show through
// the other.
TEST_F(SavedProgressTest, EquipedItemAndEquipeItemAreSeparate) {
    progress.setEquipeItem(4);
    EXPECT_EQ(progress.equipedItem(), 0);
    progress.setEquipedItem(2);
    EXPECT_EQ(progress.equipeItem(), 4);
    EXPECT_EQ(intAt("EquipedItem"), 2);
    EXPECT_EQ(intAt("EquipeItem"), 4);
}

TEST_F(SavedProgressTest, ConsentPresenceIsSeenEvenWhenZero) {
    EXPECT_FALSE(progress.hasConsentSet());
    // consentSet() returns 0 both for a missing key and for a stored 0, so hasConsentSet() is the
    // way to tell whether an answer was saved.
    progress.setConsentSet(0);
    EXPECT_TRUE(progress.hasConsentSet());
    EXPECT_EQ(progress.consentSet(), 0);
    EXPECT_EQ(floatAt("ConsentSet"), -999.0f) << "consent is an integer key";
}

} // namespace
} // namespace bf

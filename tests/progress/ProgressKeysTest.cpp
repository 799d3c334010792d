#include <gtest/gtest.h>

#include "progress/ProgressKeys.h"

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

TEST(ProgressKeysTest, LiteralKeysAreSpelledAsStored) {
    EXPECT_EQ(keys::kEquipedItem, "EquipedItem");
    EXPECT_EQ(keys::kEquipeItem, "EquipeItem");
    EXPECT_EQ(keys::kSceneNumber, "SceneNumber");
    EXPECT_EQ(keys::kLevelNumber, "Level_Number");
    EXPECT_EQ(keys::kCash, "Cash");
    EXPECT_EQ(keys::kCurrentItem, "CurrentItem");
    EXPECT_EQ(keys::kSound, "Sound");
    EXPECT_EQ(keys::kGSound, "G_Sound");
    EXPECT_EQ(keys::kGMusic, "G_Music");
    EXPECT_EQ(keys::kConsentPanel, "ConsentPanel");
    EXPECT_EQ(keys::kConsentSet, "ConsentSet");
    EXPECT_EQ(keys::kPrivacy, "Privacy");
}

} // namespace
} // namespace bf

/*
 * Checks the store screen with five lines: what it shows when first opened, which lines a watched
 * video unlocks, and what stepping and selecting do at the last line. The fixture wires the
 * buttons while the store is inactive, then activates it and runs one frame, so tests begin with
 * an open store. Ownership is kept in the BuyItem_ keys, and a video unlock also writes a second
 * key named after the bike.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Preferences.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "store/StoreManager.h"

namespace bf {
namespace {

class StoreManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        SceneObject& root = world.createObject("Store");
        root.setActive(false);
        store = &root.addComponent<StoreManager>();
        store->Items = 5;
        store->ModelSpecs.resize(5);
        store->buyButton = &world.createObject("Buy");
        store->selectButton = &world.createObject("Select");
        store->selectButton->addComponent<Button>();
        store->nextButton = &world.createObject("Next");
        store->previousButton = &world.createObject("Previous");
        store->WatchVideoBtn = &world.createObject("Watch");
        root.setActive(true);
        world.frame();
    }
    // The select button is judged by its interactable flag, which is why it is the only one given
    // a Button component.
    bool selectable() const { return store->selectButton->getComponent<Button>()->interactable; }

    World world;
    StoreManager* store = nullptr;
};

TEST_F(StoreManagerTest, AFreshStoreShowsTheFirstLineOwned) {
    EXPECT_EQ(world.prefs().getInt("BuyItem_0"), 1);
    EXPECT_FALSE(store->buyButton->activeSelf());
    EXPECT_TRUE(selectable());
    EXPECT_FALSE(store->previousButton->activeSelf());
    EXPECT_TRUE(store->nextButton->activeSelf());
    EXPECT_FALSE(store->WatchVideoBtn->activeSelf());
}

TEST_F(StoreManagerTest, OnlyLinesOneToFourAreUnlockedByAVideo) {
    struct Case {
        int line;
        const char* key;
    };
    // A null key marks a line that must stay locked; 5 and -1 lie just outside the range of lines.
    for (Case c :
         {Case{0, nullptr}, Case{1, "SecondBike"}, Case{2, "ThirdBike"}, Case{3, "FourthBike"},
          Case{4, "FifthBike"}, Case{5, nullptr}, Case{-1, nullptr}}) {
        world.prefs().setInt("BuyItem_0", 0);
        store->adReward(c.line);
        const std::string buy = "BuyItem_" + std::to_string(c.line);
        EXPECT_EQ(world.prefs().getInt(buy), c.key ? 1 : 0) << c.line;
        if (c.key) {
            EXPECT_EQ(world.prefs().getInt(c.key), 1) << c.line;
        }
    }
    EXPECT_EQ(world.prefs().getInt("BuyItem_0"), 0); // line 0 is never "unlocked" here
}

TEST_F(StoreManagerTest, TheUnlockGoesToTheLineShownWhenTheDelayEnds) {
    store->Next();
    store->RewardSuccessfull();
    store->Previous(); // back to line 0 within the 0.1 s
    for (int i = 0; i < 12; ++i)
        world.frame();
    EXPECT_FALSE(world.prefs().hasKey("SecondBike"));
    EXPECT_FALSE(world.prefs().hasKey("BuyItem_1"));
}

TEST_F(StoreManagerTest, TheLastLineKeepsTheNextArrowHidden) {
    // Four steps reach index 4 and the other two change nothing.
    for (int i = 0; i < 6; ++i)
        store->Next();
    EXPECT_EQ(store->arrayIndex, 4);
    EXPECT_FALSE(store->nextButton->activeSelf());
    EXPECT_TRUE(store->previousButton->activeSelf());
    store->Select(); // not owned: the line stays as it was
    // A missing key reads as 0, so this holds whether or not a choice was ever saved.
    EXPECT_EQ(world.prefs().getInt("EquipedItem"), 0);
}

} // namespace
} // namespace bf

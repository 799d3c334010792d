// The cash shop: prices captured when stepping, the affordability gate, the one debit per
// confirmed purchase, equipping, and the named buttons.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/core/Preferences.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "store/playerStoreManager.h"

namespace bf {
namespace {

class PlayerStoreTest : public testing::Test {
  protected:
    /// Three items priced "0", "300" and "500", item 0 shown first unless set.
    void open(int cash, int first = 0, std::vector<std::string> prices = {"0", "300", "500"}) {
        // Preferences belong to the World, not to the shop, so the balance is written before the
        // shop runs its first frame.
        world.prefs().setInt("Cash", cash);
        SceneObject& root = world.createObject("Store");
        // The root stays inactive until every list and reference below is filled, so the shop's
        // first frame runs fully wired.
        root.setActive(false);
        shop = &root.addComponent<playerStoreManager>();
        auto make = [&](const std::string& name) {
            return Ref<SceneObject>(&world.createObject(name));
        };
        // The lists are parallel: entry i of each one describes item i, so they must all grow
        // together in this loop.
        for (std::size_t i = 0; i < prices.size(); ++i) {
            const std::string n = std::to_string(i);
            shop->itemSwipe.push_back(make("Card" + n));
            shop->ModelSwipe.push_back(make("Model" + n));
            Text& label = make("Price" + n)->addComponent<Text>();
            label.text = prices[i];
            shop->ItemPrices.emplace_back(&label);
            shop->ItemPricesImages.push_back(make("Badge" + n));
            // The first value differs per item (0.1, 0.2, 0.3), which lets a test tell from the
            // slider which item is shown. The other two values are the same for all items.
            shop->FirstValues.push_back(0.1f * static_cast<float>(i + 1));
            shop->SecondValues.push_back(0.5f);
            shop->ThirdValues.push_back(0.9f);
        }
        shop->buy_button = make("Buy");
        shop->select_button = make("Select");
        shop->selected_button = make("Selected");
        shop->NECMessage = make("NotEnoughCash");
        shop->ConfirmBuy = make("Confirm");
        shop->NECMessage->setActive(false);
        shop->ConfirmBuy->setActive(false);
        shop->next_button = make("Next");
        shop->prev_button = make("Previous");
        shop->VideoButton = make("Video");
        shop->FirstProperty = &make("Bar1")->addComponent<Slider>();
        shop->totalCashText = &make("Cash")->addComponent<Text>();
        shop->BtnClickSound = &make("Click")->addComponent<AudioSource>();
        shop->arrayIndex = first;
        root.setActive(true);
        // One frame lets the shop do its start-up work, so tests can check or press buttons right
        // after open().
        world.frame();
    }
    int cash() { return world.prefs().getInt("Cash"); }

    World world;
    // Null until open() runs. A further open() in the same test adds another store to the same
    // World and points this at the new one.
    playerStoreManager* shop = nullptr;
};

TEST_F(PlayerStoreTest, FirstFrameShowsTheBareBalanceAndTheFirstItemOwned) {
    open(500);
    EXPECT_EQ(shop->totalCashText->text, "500");
    // The fixture never writes this key, so the 1 comes from the shop itself, without a purchase.
    EXPECT_EQ(world.prefs().getInt("BuyItem_0"), 1);
    EXPECT_FALSE(shop->VideoButton->activeSelf());
    EXPECT_TRUE(shop->itemSwipe[0]->activeSelf());
    EXPECT_FALSE(shop->itemSwipe[1]->activeSelf());
    EXPECT_FALSE(shop->ModelSwipe[2]->activeSelf());
    EXPECT_FLOAT_EQ(shop->FirstProperty->value, 0.1f);
    // An owned item has nothing to buy, and index 0 has no item before it, so both buttons are
    // hidden.
    EXPECT_FALSE(shop->buy_button->activeSelf());
    EXPECT_FALSE(shop->prev_button->activeSelf());
    EXPECT_TRUE(shop->next_button->activeSelf());
}

TEST_F(PlayerStoreTest, BuyingWithEnoughCashDebitsThePriceCapturedWhenStepping) {
    open(500);
    shop->BtnController("Next");
    EXPECT_EQ(shop->ItemPrice, 300);
    shop->ItemPrices[1]->text = "1"; // the label changing later does not change the price
    shop->BtnController("Buy");
    // Buy moves no money; it arms the confirmation that Yes then uses up. The debit is 500 - 300 =
    // 200, whereas reading the changed label again would have left 499.
    EXPECT_TRUE(shop->confirmation);
    EXPECT_TRUE(shop->ConfirmBuy->activeSelf());
    shop->YNButton("Yes");
    EXPECT_EQ(cash(), 200);
    EXPECT_EQ(world.prefs().getInt("BuyItem_1"), 1);
    EXPECT_EQ(shop->totalCashText->text, "$ 200");
    EXPECT_FALSE(shop->ItemPrices[1]->enabled());
    EXPECT_FALSE(shop->ItemPricesImages[1]->activeSelf());
    EXPECT_TRUE(shop->select_button->activeSelf());
    EXPECT_FALSE(shop->ConfirmBuy->activeSelf());
    shop->YNButton("Yes"); // one confirmation buys once
    EXPECT_EQ(cash(), 200);
}

TEST_F(PlayerStoreTest, BuyIsOfferedOnlyWhatTheBalanceCovers) {
    struct Case {
        int cash;
        std::string price;
        bool affordable;
    };
    // The row with 300 against "300" pins the boundary: a balance equal to the price is enough.
    // Text such as "3x" parses to -1, and a plain 500 >= -1 would pass, so a negative price has to
    // be refused separately.
    const Case cases[] = {
        {100, "300", false}, {300, "300", true}, {500, "300", true},
        {0, "0", true},      {500, "3x", false}, {500, "-5", false}, // not a price: unaffordable
        {500, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price + " with " + std::to_string(c.cash));
        // Preferences outlive each pass of the loop. The second row buys item 1, so without this
        // reset the third would start with it already owned.
        world.prefs().setInt("BuyItem_1", 0);
        open(c.cash, 0, {"0", c.price});
        shop->BtnController("Next");
        shop->BtnController("Buy");
        EXPECT_EQ(shop->ConfirmBuy->activeSelf(), c.affordable);
        EXPECT_EQ(shop->NECMessage->activeSelf(), !c.affordable);
        EXPECT_EQ(shop->confirmation, c.affordable);
        // Yes is pressed in the refused rows too: with no confirmation armed it must do nothing,
        // so BuyItem_1 stays 0.
        shop->YNButton("Yes");
        EXPECT_EQ(world.prefs().getInt("BuyItem_1"), c.affordable ? 1 : 0);
        shop->OKButton();
        EXPECT_FALSE(shop->NECMessage->activeSelf());
    }
}

TEST_F(PlayerStoreTest, AnUnownedFirstItemIsPricedBeforeAnyStep) {
    open(100, 2);
    // No button has been pressed yet, so the 500 of item 2 must have been captured at start-up. A
    // price still at zero would let a balance of 100 pass the check.
    EXPECT_EQ(shop->ItemPrice, 500);
    shop->BtnController("Buy");
    EXPECT_TRUE(shop->NECMessage->activeSelf());
}

TEST_F(PlayerStoreTest, EquipeKeepsItsOwnKeysAndOnlyForOwnedItems) {
    open(0);
    shop->BtnController("Next");
    shop->BtnController("Equipe"); // not owned
    // Equipping item 0 stores the value 0, so the test asks whether the key exists; a value of 0
    // alone would be ambiguous.
    EXPECT_FALSE(world.prefs().hasKey("EquipeItem"));
    shop->BtnController("Previous");
    shop->BtnController("Equipe");
    EXPECT_EQ(world.prefs().getInt("EquipeItem"), 0);
    EXPECT_EQ(world.prefs().getInt("CurrentItem"), 0);
    // This spelling differs by one letter from the key the shop writes, and saved choices depend
    // on the exact name.
    EXPECT_FALSE(world.prefs().hasKey("EquipedItem"));
    EXPECT_TRUE(shop->selected_button->activeSelf());
    EXPECT_FALSE(shop->select_button->activeSelf());
}

TEST_F(PlayerStoreTest, NamedButtonsStepLeaveAndClickAsTheirNamesSay) {
    open(0);
    shop->BtnController("Next");
    shop->BtnController("Next");
    shop->BtnController("Next"); // the last item: only the arrows
    // The index goes 0, 1, 2 and then stays at 2, because the third Next must not run past the end
    // of the three-item lists.
    EXPECT_EQ(shop->arrayIndex, 2);
    EXPECT_FALSE(shop->next_button->activeSelf());
    shop->BtnController("next"); // names are exact
    shop->BtnController("Nope");
    EXPECT_EQ(shop->arrayIndex, 2);
    EXPECT_FALSE(shop->BtnClickSound->isPlaying()); // "Sound" missing: no click
    shop->BtnController("Proceed");
    // The active scene is read after a frame has run, giving the scene change requested by Proceed
    // time to take effect.
    world.frame();
    EXPECT_EQ(world.scenes().activeScene(), "LevelSelection");
}

TEST(PlayerStorePrice, OnlyPlainDecimalIntegersArePrices) {
    struct Case {
        const char* text;
        int price;
    };
    // -1 is the failure result, so the input "-1" gives the same answer as unreadable text. The
    // whole string must be digits: a trailing space or a currency sign fails it, and 99999999999
    // is rejected because it exceeds a 32-bit int, whose limit is 2147483647.
    for (Case c : {Case{"300", 300}, Case{"0", 0}, Case{"", -1}, Case{"$300", -1}, Case{"300 ", -1},
                   Case{"-1", -1}, Case{"99999999999", -1}, Case{"1.5", -1}}) {
        EXPECT_EQ(playerStoreManager::parsePrice(c.text), c.price) << c.text;
    }
}

} // namespace
} // namespace bf

// The model-selection carousel: stepping, the purchase gate, buying and equipping.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "store/JetSelection.h"

namespace bf {
namespace {

// Builds the selection screen by hand in a world of its own, with five lines and bare objects in
// place of its buttons and panels. The screen stays inactive until a test calls open, which leaves
// room to save preferences first.
class JetSelectionTest : public testing::Test {
  protected:
    void SetUp() override {
        SceneObject& root = world.createObject("Selection");
        root.setActive(false);
        screen = &root.addComponent<JetSelection>();
        screen->Items = 5;
        screen->ModelSpecs.resize(5);
        // Only the two arrows get a Button component, because they are the ones whose interactable
        // flag is read; for the others being active is enough.
        auto make = [&](const char* name, bool button = false) {
            SceneObject& o = world.createObject(name);
            if (button) o.addComponent<Button>();
            return Ref<SceneObject>(&o);
        };
        screen->buyButton = make("Buy");
        screen->selectButton = make("Select");
        screen->selectedButton = make("Selected");
        screen->NECMessage = make("NotEarned");
        screen->ConfirmBuy = make("Confirm");
        screen->nextButton = make("Next", true);
        screen->previousButton = make("Previous", true);
        screen->hud = make("Hud");
        // Both panels start hidden, so one that is active later was opened by the screen.
        screen->NECMessage->setActive(false);
        screen->ConfirmBuy->setActive(false);
    }
    void open() {
        screen->object().setActive(true);
        world.frame();
    }
    static bool interactable(const Ref<SceneObject>& o) {
        return o->getComponent<Button>()->interactable;
    }
    Preferences& prefs() { return world.prefs(); }

    World world;
    // Not owned: the component belongs to its object in the world.
    JetSelection* screen = nullptr;
};

TEST_F(JetSelectionTest, OpeningOwnsLineZeroAndSetsTheArrows) {
    open();
    EXPECT_EQ(prefs().getInt("BuyItem_0"), 1);
    EXPECT_FALSE(screen->buyButton->activeSelf());
    EXPECT_TRUE(screen->selectButton->activeSelf());
    EXPECT_FALSE(interactable(screen->previousButton)); // never hidden, only disabled
    EXPECT_TRUE(screen->previousButton->activeSelf());
    EXPECT_TRUE(interactable(screen->nextButton));
}

TEST_F(JetSelectionTest, ThePurchaseGateOpensPastTheFourthLevelOfTheCurrentLine) {
    struct Case {
        int levelNumber;  // "Level_Number"
        int equipedItem;  // the current line
        int line0Counter; // "Level_Number01"
        int line1Counter; // "Level_Number02"
        bool opens;
    };
    const Case cases[] = {
        {0, 0, 0, 0, false}, // a fresh store: always refused
        {4, 0, 0, 0, false}, {5, 0, 0, 0, true},  {0, 0, 4, 0, false},
        {0, 0, 5, 0, true},  {0, 1, 5, 0, false}, // another line's progress does not count
        {0, 1, 0, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.levelNumber << " " << c.equipedItem << " "
                                        << c.line0Counter << " " << c.line1Counter);
        // The cases share one world, so each writes all four keys and nothing carries over from
        // the case before.
        prefs().setInt("Level_Number", c.levelNumber);
        prefs().setInt("EquipedItem", c.equipedItem);
        prefs().setInt("Level_Number01", c.line0Counter);
        prefs().setInt("Level_Number02", c.line1Counter);
        open();
        screen->Buy();
        EXPECT_EQ(screen->ConfirmBuy->activeSelf(), c.opens);
        EXPECT_EQ(screen->NECMessage->activeSelf(), !c.opens);
        EXPECT_FALSE(screen->hud->activeSelf());
        // Each panel has its own way out: No closes the confirmation and OKButton the refusal.
        // Both must bring back the hud that Buy has hidden.
        if (c.opens) {
            screen->No();
        } else {
            screen->OKButton();
        }
        EXPECT_FALSE(screen->ConfirmBuy->activeSelf());
        EXPECT_FALSE(screen->NECMessage->activeSelf());
        EXPECT_TRUE(screen->hud->activeSelf());
    }
}

TEST_F(JetSelectionTest, YesBuysTheShownLineAndNoLeavesItUnowned) {
    // Opens the purchase gate, so that Buy leads to the confirmation.
    prefs().setInt("Level_Number", 5);
    open();
    screen->Next();
    screen->Buy();
    screen->No();
    // Refusing writes no key at all, not even a 0.
    EXPECT_FALSE(prefs().hasKey("BuyItem_1"));
    EXPECT_TRUE(screen->buyButton->activeSelf());
    screen->Buy();
    screen->Yes();
    EXPECT_EQ(prefs().getInt("BuyItem_1"), 1);
    // The buttons follow the purchase at once, without stepping away and back.
    EXPECT_FALSE(screen->buyButton->activeSelf());
    EXPECT_TRUE(screen->selectButton->activeSelf());
    EXPECT_FALSE(screen->ConfirmBuy->activeSelf());
    EXPECT_TRUE(screen->hud->activeSelf());
}

TEST_F(JetSelectionTest, SteppingOntoTheEquippedLineForwardAndBackward) {
    prefs().setInt("BuyItem_1", 1);
    prefs().setInt("EquipedItem", 1);
    open();
    // Forward onto the equipped line: select shows, the rest stays as it was.
    screen->buyButton->setActive(true);
    // Together with the buy button this is a mix that lets the test tell what Next sets from what
    // it leaves alone.
    screen->selectedButton->setActive(true);
    screen->selectButton->setActive(false);
    screen->Next();
    EXPECT_TRUE(screen->selectButton->activeSelf());
    EXPECT_TRUE(screen->buyButton->activeSelf());
    EXPECT_TRUE(screen->selectedButton->activeSelf());
    // Onto an unowned line and back: buy hidden again, select shown.
    screen->Next();
    EXPECT_TRUE(screen->buyButton->activeSelf());
    EXPECT_FALSE(screen->selectButton->activeSelf());
    EXPECT_FALSE(screen->selectedButton->activeSelf());
    // Going back onto the equipped line does hide the buy button, unlike the step forward above.
    screen->Previous();
    EXPECT_EQ(screen->arrayIndex, 1);
    EXPECT_FALSE(screen->buyButton->activeSelf());
    EXPECT_TRUE(screen->selectButton->activeSelf());
}

TEST_F(JetSelectionTest, TheEndsOfTheCarouselOnlyClickAndLog) {
    CaptureSink sink;
    world.log().addSink(&sink);
    prefs().setInt("Level_Number", 3);
    prefs().setInt("Level_Number01", 6); // opens the gate, but the line logs "Level_Number"
    open();
    // With five lines the first four steps move and the last two are refused at index 4.
    for (int i = 0; i < 6; ++i)
        screen->Next();
    EXPECT_EQ(screen->arrayIndex, 4);
    EXPECT_FALSE(interactable(screen->nextButton));
    EXPECT_TRUE(interactable(screen->previousButton));
    const auto lines = sink.texts(LogChannel::Game);
    // Each call logs, refused or not, hence six lines. The number is the 3 from "Level_Number",
    // not the 6 of the line's own counter.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Next3"), 6);
    for (int i = 0; i < 6; ++i)
        screen->Previous();
    EXPECT_EQ(screen->arrayIndex, 0);
    EXPECT_FALSE(interactable(screen->previousButton));
    // The sink is a local and the world outlives the test body, so it is removed before it goes
    // out of scope.
    world.log().removeSink(&sink);
}

TEST_F(JetSelectionTest, SelectEquipsOnlyAnOwnedLine) {
    prefs().setInt("BuyItem_2", 1);
    open();
    screen->Next();
    screen->Select(); // line 1, not owned
    // Refused without writing: the key is still missing, so the choice of line is unchanged.
    EXPECT_FALSE(prefs().hasKey("EquipedItem"));
    screen->Next();
    screen->Select();
    EXPECT_EQ(prefs().getInt("EquipedItem"), 2);
}

} // namespace
} // namespace bf

/*
 * Drives a level-select panel through its component inside a World, with no scene file. Tests call
 * build() to wire up a switched-off panel, write preference keys, call show() to switch it on and
 * run one frame, then pick levels with levelSetting() and inspect buttons, hint, log and store.
 * The preferences are the shared state: EquipedItem picks a line, which decides the unlock keys
 * read and the counter written. Unlock keys count levels from 0, while levelSetting() and the
 * stored counters count from 1.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ambient/flasher.h"
#include "frontend/levelManager1.h"
#include "platform/animation/AnimationController.h"
#include "platform/core/Preferences.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace bf {
namespace {

constexpr int kButtons = 10;

class levelManager1Test : public testing::Test {
  protected:
    // The panel starts off, as in the main-menu scene; show() switches it on.
    levelManager1& build() {
        panel = &world.createObject("Levels");
        // Off before the component is added, so keys a test writes between build() and show() are
        // in place for the first display.
        panel->setActive(false);
        auto& screen = panel->addComponent<levelManager1>();
        for (int i = 0; i < kButtons; ++i) {
            SceneObject& b = world.createObject("Level" + std::to_string(i + 1), panel);
            auto& button = b.addComponent<Button>();
            // The fill must stay the button's first child, because filled() reads child(0).
            world.createObject("Fill", &b).addComponent<AnimationController>().controller.name =
                "LevelFill";
            screen.levelButton.emplace_back(&button);
            screen.LevelsHint.push_back("hint " + std::to_string(i + 1));
        }
        SceneObject& next = world.createObject("Next", panel);
        screen.NextBtn = &next.addComponent<Button>();
        next.addComponent<flasher>().setEnabled(false);
        screen.LevelHintTxt = &world.createObject("Hint", panel).addComponent<Text>();
        return screen;
    }
    void show() {
        panel->setActive(true);
        world.frame();
    }
    // One character per button, level 1 leftmost: "1100000001" means levels 1, 2 and 10 can be
    // pressed.
    std::string pressable() const {
        std::string s;
        for (int i = 0; i < kButtons; ++i)
            s += screen().levelButton[i]->interactable ? '1' : '0';
        return s;
    }
    std::string filled() const {
        std::string s;
        for (int i = 0; i < kButtons; ++i) {
            SceneObject* fill = screen().levelButton[i]->object().child(0);
            s += fill->getComponent<AnimationController>()->getBool("IsFill") ? '1' : '0';
        }
        return s;
    }
    // Looks the component up through panel, which is null until build() has run.
    levelManager1& screen() const { return *panel->getComponent<levelManager1>(); }
    Preferences& prefs() { return world.prefs(); }

    World world;
    SceneObject* panel = nullptr;
};

TEST_F(levelManager1Test, FreshStoreUnlocksTheFirstLevelOfLineZeroOnly) {
    build();
    show();
    EXPECT_EQ(prefs().getInt("levels_Bike10_0"), 1);
    EXPECT_EQ(pressable(), "1000000000");
    EXPECT_FALSE(screen().NextBtn->interactable);
}

// Key suffixes are zero-based, so _1 opens level 2 and _9 opens level 10, while 2, -1 and the
// float leave their buttons locked. The leading 1 comes from show(), which opens level 1 itself.
TEST_F(levelManager1Test, OnlyAKeyHoldingOneUnlocks) {
    build();
    prefs().setInt("levels_Bike10_1", 1);
    prefs().setInt("levels_Bike10_2", 2);
    prefs().setInt("levels_Bike10_3", -1);
    prefs().setInt("levels_Bike10_9", 1);
    prefs().setInt("levels_Bike10_10", 1);     // beyond the buttons: ignored
    prefs().setFloat("levels_Bike10_4", 1.0f); // a float is not the integer 1
    show();
    EXPECT_EQ(pressable(), "1100000001");
}

TEST_F(levelManager1Test, LineThreeReadsAndWritesOnlyItsOwnKeys) {
    build();
    prefs().setInt("EquipedItem", 3);
    prefs().setInt("levels_Bike10_1", 1);
    prefs().setInt("levels_Bike40_2", 1);
    show();
    EXPECT_EQ(pressable(), "1010000000");
    EXPECT_EQ(prefs().getInt("levels_Bike40_0"), 1);
    EXPECT_FALSE(prefs().hasKey("levels_Bike10_0"));
    screen().levelSetting(3);
    EXPECT_EQ(prefs().getInt("Level_Number04"), 3);
    for (const char* other :
         {"Level_Number01", "Level_Number02", "Level_Number03", "Level_Number05"})
        EXPECT_FALSE(prefs().hasKey(other)) << other;
}

TEST_F(levelManager1Test, AnUnknownLineKeepsTheSceneStatesAndStoresNothingButStillArms) {
    levelManager1& s = build();
    // An alternating pattern, so a panel that switched all the buttons on or off would be noticed.
    for (int i = 0; i < kButtons; ++i)
        s.levelButton[i]->interactable = (i % 2 == 0);
    prefs().setInt("EquipedItem", 7);
    show();
    EXPECT_EQ(pressable(), "1010101010");
    CaptureSink sink;
    world.log().addSink(&sink);
    s.levelSetting(3);
    EXPECT_TRUE(sink.texts(LogChannel::Game).empty());
    for (const char* key : {"Level_Number01", "Level_Number02", "Level_Number03", "Level_Number04",
                            "Level_Number05", "levels_Bike10_0"})
        EXPECT_FALSE(prefs().hasKey(key)) << key;
    EXPECT_EQ(filled(), "0010000000");
    EXPECT_TRUE(s.NextBtn->interactable);
    EXPECT_TRUE(s.IsLevelSelected);
    // The sink is a local and the World outlives it, so it has to be unhooked before the test
    // returns.
    world.log().removeSink(&sink);
}

TEST_F(levelManager1Test, TheLatestChoiceIsTheOnlyOneHighlightedAndKept) {
    levelManager1& s = build();
    show();
    CaptureSink sink;
    world.log().addSink(&sink);
    s.levelSetting(5);
    s.levelSetting(2);
    EXPECT_EQ(filled(), "0100000000");
    EXPECT_EQ(prefs().getInt("Level_Number01"), 2);
    EXPECT_EQ(sink.texts(LogChannel::Game), (std::vector<std::string>{"Bike 1  ", "Bike 1  "}));
    world.log().removeSink(&sink);
}

// Each round uses its own World, so no key or log line carries over from the line before. Only one
// button is wired, without a fill, and NextBtn stays unset, so levelSetting() also has to work on
// a sparse panel.
TEST_F(levelManager1Test, EachLineLogsItsOwnNumber) {
    for (int line = 0; line < 5; ++line) {
        World w;
        CaptureSink sink;
        w.log().addSink(&sink);
        SceneObject& o = w.createObject("Levels");
        auto& s = o.addComponent<levelManager1>();
        s.levelButton.emplace_back(&w.createObject("L1", &o).addComponent<Button>());
        w.prefs().setInt("EquipedItem", line);
        s.levelSetting(1);
        EXPECT_EQ(sink.texts(LogChannel::Game),
                  std::vector<std::string>{"Bike " + std::to_string(line + 1) + "  "});
        EXPECT_EQ(w.prefs().getInt("Level_Number0" + std::to_string(line + 1)), 1);
        w.log().removeSink(&sink);
    }
}

// Levels run from 1 to 10 here, so 0, -1 and 11 lie just outside; each must leave store, play
// button and highlights untouched.
TEST_F(levelManager1Test, NumbersThatNameNoButtonChangeNothing) {
    levelManager1& s = build();
    show();
    for (int n : {0, -1, kButtons + 1}) {
        s.levelSetting(n);
        EXPECT_FALSE(prefs().hasKey("Level_Number01")) << n;
        EXPECT_FALSE(s.NextBtn->interactable) << n;
        EXPECT_EQ(filled(), "0000000000") << n;
    }
}

TEST_F(levelManager1Test, SwitchingThePanelOnAgainRefreshesAndDisarms) {
    levelManager1& s = build();
    show();
    s.levelSetting(1);
    EXPECT_TRUE(s.NextBtn->interactable);
    panel->setActive(false);
    // Written while the panel is off, so only switching it on again can pick the key up.
    prefs().setInt("levels_Bike10_1", 1);
    show();
    EXPECT_EQ(pressable(), "1100000000");
    EXPECT_FALSE(s.NextBtn->interactable);
}

// Coming back resets the button's interactable flag but not its flasher, so the pulse can run on a
// button that cannot be pressed.
TEST_F(levelManager1Test, AChoiceStartsThePlayButtonsPulseWhichTheNextVisitKeeps) {
    levelManager1& s = build();
    show();
    flasher& pulse = *s.NextBtn->object().getComponent<flasher>();
    EXPECT_FALSE(pulse.enabled());
    s.levelSetting(1);
    EXPECT_TRUE(pulse.enabled());
    panel->setActive(false);
    show();
    EXPECT_FALSE(s.NextBtn->interactable);
    EXPECT_TRUE(pulse.enabled());
}

TEST_F(levelManager1Test, TheHintFollowsTheLineChosenLevel) {
    struct Case {
        int line;
        int counter; // under the line's level counter; 0 writes nothing
        const char* shown;
    };
    const Case cases[] = {{0, 0, ""},  {0, 1, "hint 1"}, {0, 10, "hint 10"},
                          {0, 11, ""}, {2, 4, "hint 4"}, {7, 3, ""}};
    levelManager1& s = build();
    show();
    for (const Case& c : cases) {
        prefs().setInt("EquipedItem", c.line);
        // All cases share one store, so the counters they use are cleared before each.
        prefs().setInt("Level_Number03", 0);
        prefs().setInt("Level_Number01", 0);
        if (c.counter && c.line < 5)
            prefs().setInt("Level_Number0" + std::to_string(c.line + 1), c.counter);
        // A stale text and a raised flag, so the empty results prove that both are actively reset.
        s.LevelHintTxt->text = "old";
        s.IsLevelSelected = true;
        s.LevelsHintSettings();
        EXPECT_EQ(s.LevelHintTxt->text, c.shown) << c.line << " " << c.counter;
        EXPECT_FALSE(s.IsLevelSelected);
    }
}

} // namespace
} // namespace bf

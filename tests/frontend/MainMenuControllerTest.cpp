/*
 * Drives MainMenuController in a small hand-built World and reads the outcome back through object
 * states, played clips, opened addresses and the quit flag. build() wires the controller while its
 * object is inactive and then activates it; most tests run one frame before they call the button
 * methods or inject the back key. Panels are compared as a string of active names, clicks as the
 * number of clips the null audio backend has recorded. IsGoToBikeSelection belongs to the class
 * rather than to a world, so the fixture resets it around every test.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "frontend/LoadingCustomTime.h"
#include "frontend/MainMenuController.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Preferences.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputService.h"
#include "platform/scene/SceneManager.h"

namespace bf {
namespace {

// Takes the place of a real ads manager in the world. Only requests for the Loading location are
// counted, so a request for another location cannot satisfy the test that expects exactly one.
class LoadingProbe : public AdsManager {
  public:
    int loadingAds = 0;
    void showAd(adLocation location) override {
        if (location == adLocation::Loading) ++loadingAds;
    }
};

class MainMenuControllerTest : public testing::Test {
  protected:
    // The flag survives the world, so a test that leaves it set would make the next controller
    // open on the store. Clearing it on both sides keeps tests independent of their order.
    void SetUp() override { MainMenuController::IsGoToBikeSelection = false; }
    void TearDown() override { MainMenuController::IsGoToBikeSelection = false; }

    SceneObject& panel(const char* name, bool on) {
        SceneObject& o = w().createObject(name);
        o.setActive(on);
        return o;
    }
    MainMenuController& build() {
        SceneObject& o = w().createObject("Menu");
        // The object stays inactive until every field is set, because adding the component to an
        // active object runs its start-up code at once, before the panels are wired.
        o.setActive(false);
        auto& menu = o.addComponent<MainMenuController>();
        // Main starts off while Store and Levels start on, the reverse of the expected opening
        // screen. The opening tests therefore pass only if the controller itself switches these
        // panels.
        menu.MainMenu = {&panel("Main", false)};
        menu.Store = {&panel("Store", true)};
        menu.levelsSelection = {&panel("Levels", true)};
        menu.ExitPanel = &panel("Exit", false);
        menu.PrivacyPanel = &panel("Privacy", false);
        menu.Effects = &panel("Effects", true);
        menu.MainCamera = &panel("Camera", true);
        // Loading is not in the list that shown() walks; tests that care about it ask
        // on("Loading").
        SceneObject& loading = panel("Loading", false);
        loading.addComponent<LoadingCustomTime>();
        menu.Loading = &loading;
        SceneObject& click = w().createObject("Click", &o);
        auto& source = click.addComponent<AudioSource>();
        source.clip.name = "ButtonClick";
        menu.btnSound = &source;
        menu.Links.name = "Bikefactory";
        o.setActive(true);
        return menu;
    }
    // Looks for a root object and reads its own switch, not that of its parents. The result of the
    // search is used unchecked, so the name must be one that build() created.
    bool on(const char* name) const {
        return w().findByPath(std::string("/") + name)->activeSelf();
    }
    // Joins the active panels in the fixed order of the list, not in the order they were opened.
    // Expected strings must follow it: with the store and the exit panel up the result is "Store
    // Exit".
    std::string shown() const {
        std::string s;
        for (const char* n : {"Main", "Store", "Levels", "Exit", "Privacy", "Effects", "Camera"})
            if (on(n)) s += std::string(s.empty() ? "" : " ") + n;
        return s;
    }
    // The count grows over the life of the world; tests that want only their own clicks call
    // clearPlayed() first.
    std::size_t clicks() { return w().service<AudioSystem>().nullBackend()->played().size(); }
    // Sends a key press without a release, so Escape still counts as held in later frames. The
    // frame lets the controller see it.
    void holdBack() {
        w().service<InputService>().injectKeyDown(Key::Escape);
        w().frame();
    }

    // A new world for the next case of a table.
    void fresh() {
        // The old world goes first. Assigning the new one directly would construct it while the
        // old one still lives, and the two would overlap on class-wide state such as
        // MainMenuController::instance. References obtained from build() before this call are
        // invalid afterwards.
        own = nullptr;
        own = std::make_unique<World>();
    }

    std::unique_ptr<World> own = std::make_unique<World>();
    World& w() const { return *own; }
};

// The odd time scale proves that the controller restores it. The check comes before any frame, so
// activation alone must do this, while the panels are checked after one frame.
TEST_F(MainMenuControllerTest, OpensOnTheMainPanel) {
    Time::setTimeScale(0.25f);
    build();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    w().frame();
    EXPECT_EQ(shown(), "Main Effects Camera");
}

// The request is used up by the opening: the store appears instead of the main panel and the flag
// is false again, so a later menu opens normally.
TEST_F(MainMenuControllerTest, OpensOnTheStoreOnceAfterTheLevelAskedForIt) {
    MainMenuController::IsGoToBikeSelection = true;
    build();
    w().frame();
    EXPECT_EQ(shown(), "Store Effects Camera");
    EXPECT_FALSE(MainMenuController::IsGoToBikeSelection);
}

// A static member is reached through the same field table as instance members. A write through the
// field's address must change the static, and a change of the static must be readable through the
// field.
TEST_F(MainMenuControllerTest, TheClassWideFlagIsAFieldOfEveryController) {
    MainMenuController& menu = build();
    const FieldInfo* f = typeOf<MainMenuController>().findField("IsGoToBikeSelection");
    ASSERT_NE(f, nullptr);
    FieldValue v;
    v.kind = FieldKind::Bool;
    v.b = true;
    ASSERT_TRUE(f->type->write(f->address(&menu), v));
    EXPECT_TRUE(MainMenuController::IsGoToBikeSelection);
    MainMenuController::IsGoToBikeSelection = false;
    EXPECT_FALSE(f->type->read(f->address(&menu)).b);
}

// The object is active when the component is added, so the duplicate is detected inside
// addComponent and Menu2 is gone before any frame. The returned reference is not kept, since its
// component goes with the object.
TEST_F(MainMenuControllerTest, ASecondControllerRemovesItsObjectAtOnce) {
    MainMenuController& first = build();
    SceneObject& other = w().createObject("Menu2");
    other.addComponent<MainMenuController>();
    EXPECT_EQ(w().findObject("Menu2"), nullptr);
    w().frame();
    EXPECT_EQ(MainMenuController::instance.get(), &first);
}

TEST_F(MainMenuControllerTest, ScreenFlow) {
    using Op = void (MainMenuController::*)();
    struct Case {
        const char* name;
        std::vector<Op> steps;
        const char* shown;
        std::size_t clicks;
    };
    // Opening the store hides Main, Effects and Camera; going on to the levels brings back only
    // Camera. The privacy and exit panels lie over Main and hide just Effects. Declining the
    // policy adds two clicks, so with the one for opening the panel that case totals three.
    const Case cases[] = {
        {"to store", {&MainMenuController::MainToStore}, "Store", 1},
        {"store and back",
         {&MainMenuController::MainToStore, &MainMenuController::StoreToMain},
         "Main Effects Camera",
         2},
        {"store to levels",
         {&MainMenuController::MainToStore, &MainMenuController::StoreToLS},
         "Levels Camera",
         2},
        {"levels back to store",
         {&MainMenuController::MainToStore, &MainMenuController::StoreToLS,
          &MainMenuController::LevelsToStoreBack},
         "Store",
         3},
        {"privacy", {&MainMenuController::mainToPrivacyNext}, "Main Privacy Camera", 1},
        {"privacy accepted",
         {&MainMenuController::mainToPrivacyNext, &MainMenuController::PolicyAccept},
         "Main Effects Camera",
         2},
        {"privacy declined, the click twice",
         {&MainMenuController::mainToPrivacyNext, &MainMenuController::PolicyDecline},
         "Main Effects Camera",
         3},
        {"exit panel", {&MainMenuController::mainToExit}, "Main Exit Camera", 1},
        {"exit answered no",
         {&MainMenuController::mainToExit, &MainMenuController::ExitNo},
         "Main Effects Camera",
         2},
    };
    for (const Case& c : cases) {
        fresh();
        MainMenuController& menu = build();
        w().frame();
        w().service<AudioSystem>().nullBackend()->clearPlayed();
        // No frame runs between the steps or before the checks, so each method has to switch its
        // panels and play its click before it returns.
        for (Op op : c.steps)
            (menu.*op)();
        EXPECT_EQ(shown(), c.shown) << c.name;
        EXPECT_EQ(clicks(), c.clicks) << c.name;
    }
}

TEST_F(MainMenuControllerTest, BackKeyOpensTheExitPanelOnlyWhenNoPanelFlagIsSet) {
    struct Case {
        const char* name;
        std::function<void(MainMenuController&)> before;
        bool opens;
    };
    // What blocks the key is an open exit or privacy panel, not the screen below it: over the
    // store it still works, and after declining the policy it works again.
    const Case cases[] = {
        {"main menu", [](MainMenuController&) {}, true},
        {"over the store", [](MainMenuController& m) { m.MainToStore(); }, true},
        {"exit panel already up", [](MainMenuController& m) { m.mainToExit(); }, false},
        {"privacy panel up", [](MainMenuController& m) { m.mainToPrivacyNext(); }, false},
        {"privacy declined",
         [](MainMenuController& m) {
             m.mainToPrivacyNext();
             m.PolicyDecline();
         },
         true},
    };
    for (const Case& c : cases) {
        fresh();
        MainMenuController& menu = build();
        w().frame();
        c.before(menu);
        // When the exit panel is already up, on("Exit") is true whatever the key does. Comparing
        // with the earlier state counts only a real change from closed to open.
        const bool exitBefore = on("Exit");
        w().service<AudioSystem>().nullBackend()->clearPlayed();
        holdBack();
        EXPECT_EQ(on("Exit") && !exitBefore, c.opens) << c.name;
        EXPECT_EQ(clicks(), c.opens ? 1u : 0u) << c.name;
    }
}

// ExitNo switches Effects on even though the store had hidden it, while Main and Camera stay off
// because the store is still the current screen.
TEST_F(MainMenuControllerTest, ExitNoOverTheStoreShowsTheEffectsAgain) {
    MainMenuController& menu = build();
    w().frame();
    menu.MainToStore();
    holdBack();
    EXPECT_EQ(shown(), "Store Exit");
    menu.ExitNo();
    EXPECT_EQ(shown(), "Store Effects");
    holdBack(); // the key is still held: the panel opens again
    EXPECT_TRUE(on("Exit"));
}

TEST_F(MainMenuControllerTest, ExitYesQuits) {
    MainMenuController& menu = build();
    w().frame();
    menu.mainToExit();
    EXPECT_FALSE(Application::quitRequested());
    menu.ExitYes();
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(MainMenuControllerTest, PrivacyAndRateOpenTheirAddressesAndOnlyAcceptingRecords) {
    MainMenuController& menu = build();
    w().frame();
    menu.mainToPrivacyNext();
    menu.PolicyDecline();
    EXPECT_FALSE(w().prefs().hasKey("Privacy"));
    menu.mainToPrivacyNext();
    // Opening the policy text is enough to store 1 under "Privacy", without a call to
    // PolicyAccept. The check above shows that declining leaves no key at all.
    menu.OpenPrivacyUrl();
    EXPECT_EQ(w().prefs().getInt("Privacy"), 1);
    menu.RateUs();
    EXPECT_EQ(Application::openedUrls(),
              (std::vector<std::string>{"https://bikefactory.example/privacy",
                                        "market://details?id=com.example.bikefactory"}));
}

TEST_F(MainMenuControllerTest, PlayLoadsTheGameplaySceneWithTheLoadingAdsWhenAnAdsManagerLives) {
    const std::string dir = testing::TempDir() + "menu_content";
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(dir + "/sounds");
    // The world's content directory is replaced below, so the click clip has to exist there too.
    // Overwriting lets the test run again over files left by an earlier run, where copy_file would
    // otherwise throw.
    std::filesystem::copy_file(BF_SOURCE_DIR "/content/sounds/ButtonClick.clip.json",
                               dir + "/sounds/ButtonClick.clip.json",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(dir + "/GamePlay.scene.json")
        << R"({ "format": 1, "name": "GamePlay", "objects": [] })";
    for (bool withAds : {false, true}) {
        fresh();
        w().scenes().setContentDir(dir);
        LoadingProbe* ads = nullptr;
        if (withAds) ads = &w().createObject("Ads").addComponent<LoadingProbe>();
        MainMenuController& menu = build();
        w().frame();
        menu.levelsToGamePlay();
        EXPECT_TRUE(on("Loading"));
        if (ads) {
            EXPECT_EQ(ads->loadingAds, 1);
        }
        // The loading screen holds the scene back: after 119 frames no load is even pending, and
        // the 120th frame both asks for GamePlay and makes it active.
        for (int i = 0; i < 119; ++i)
            w().frame();
        EXPECT_FALSE(w().scenes().loadPending());
        w().frame();
        EXPECT_EQ(w().scenes().activeScene(), "GamePlay");
    }
}

} // namespace
} // namespace bf

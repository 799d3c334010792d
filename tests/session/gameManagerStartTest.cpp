#include "SessionFixture.h"
#include "platform/app/Application.h"
#include "platform/core/Time.h"

#include <limits>

namespace bf::test {
namespace {

using GameManagerStart = SessionFixture;

TEST_F(GameManagerStart, PlaysTheLevelOfTheSavedLineAndCounter) {
    setLine(2, 4);
    build();
    start();
    EXPECT_EQ(gm->LevelNumber, 3);
    EXPECT_EQ(gameManager::instance.get(), gm);
    // Index 3 shows in the sprite's name and in both sides of its size, so the picture of a
    // neighbouring level would be noticed.
    EXPECT_EQ(gm->Objective->sprite.name, "objective3");
    EXPECT_EQ(gm->Objective->object().getComponent<UiRect>()->size, Vec2(103, 53));
    EXPECT_EQ(gm->LevelParent.get(), gm->LevelsOfBikes[2].get());
    for (int line = 0; line < kLines; ++line) {
        // The parents of all lines stay active; only the single level root that is played is on. A
        // root counts as active in the hierarchy only while its parents are active too.
        EXPECT_TRUE(gm->LevelsOfBikes[static_cast<std::size_t>(line)]->activeInHierarchy());
        for (int i = 0; i < 10; ++i) {
            const bool playing = line == 2 && i == 3;
            EXPECT_EQ(roots[line][i]->activeInHierarchy(), playing) << line << "/" << i;
        }
    }
    // The level data is refilled with the roots of the chosen line, so later lookups by level
    // index stay within that line.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(gm->AllLevelsData[static_cast<std::size_t>(i)].Levels.get(), roots[2][i]);
    EXPECT_EQ(gm->currentLevel(), roots[2][3]);
}

TEST_F(GameManagerStart, FirstFrameShowsTheObjectiveAndHidesDialogsAndTimer) {
    setLine(0, 1);
    build();
    // Stands for values left behind by an earlier scene; starting the level has to reset both.
    Time::setTimeScale(0.5f);
    AudioListener::setVolume(0.2f);
    start();
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(dialogShown(i)) << i;
    EXPECT_TRUE(shown(gm->Objective_Dialouge));
    EXPECT_FALSE(shown(gm->TimeUi));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_EQ(ads->asked, (std::vector<adLocation>{adLocation::GamePlay}));
    // The objective does not stop the level.
    runSeconds(1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    gm->OK_Objective();
    EXPECT_FALSE(shown(gm->Objective_Dialouge));
    // The clock is loaded with 12 s even though this level is untimed and never shows it.
    EXPECT_FLOAT_EQ(gm->gameTime, 12);
}

TEST_F(GameManagerStart, OutOfRangeCountersPlayTheNearestLevel) {
    struct Case {
        int line;
        int counter;    // of the line, or of line 0 for a bad line
        int sceneLevel; // LevelNumber as the scene sets it
        int expected;
    };
    // Counter c plays index c - 1, kept within 0 to 9: 11 and 40 give 9, while 0 and -3 give 0.
    // The smallest int is included because taking 1 from it before limiting it would overflow.
    const Case cases[] = {
        {0, 0, 5, 0},  // never chosen
        {1, -3, 5, 0}, // damaged
        {2, std::numeric_limits<int>::min(), 5, 0},
        {3, 11, 0, 9}, // after the last level was recorded
        {4, 40, 0, 9},
        {7, 3, 5, 2}, // a bad line plays line 0
        {-1, 12, 0, 9},
    };
    for (const Case& c : cases) {
        // A new world and sink for each case, so that log notes from one case are not counted in
        // the next.
        World w;
        CaptureSink s;
        w.log().addSink(&s);
        SCOPED_TRACE(testing::Message() << "line " << c.line << " counter " << c.counter);
        prefs().setInt("EquipedItem", c.line);
        prefs().setInt(keys::levelCounter(keys::isBikeLine(c.line) ? c.line : 0), c.counter);
        SceneObject& o = w.createObject("GameManager");
        // The object stays inactive while its fields are set, as a scene would set them.
        // Activating it is enough to choose the level; no frame is run before the check.
        o.setActive(false);
        auto& g = o.addComponent<gameManager>();
        // Differs from the expected result in each case, so a value left as the scene set it
        // fails.
        g.LevelNumber = c.sceneLevel;
        g.AllLevelsData.resize(10);
        o.setActive(true);
        EXPECT_EQ(g.LevelNumber, c.expected);
        int lineNotes = 0;
        for (const std::string& text : s.texts(LogChannel::Engine))
            lineNotes += text.find("bike line") != std::string::npos;
        // A bad line is noted in the engine log exactly once, a good one not at all.
        EXPECT_EQ(lineNotes, keys::isBikeLine(c.line) ? 0 : 1);
    }
}

TEST_F(GameManagerStart, BadLinePlaysAndRecordsLineZero) {
    prefs().setInt("EquipedItem", 99);
    prefs().setInt("Level_Number01", 5);
    build();
    gm->LevelNumber = 2;
    start();
    EXPECT_EQ(gm->LevelNumber, 4);
    EXPECT_EQ(gm->LevelParent.get(), gm->LevelsOfBikes[0].get());
    EXPECT_TRUE(roots[0][4]->activeInHierarchy());
    gm->OnLevelComplete();
    runSeconds(6);
    EXPECT_EQ(prefs().getInt("Level_Number01"), 6);
    EXPECT_EQ(prefs().getInt("levels_Bike10_5"), 1);
    // The fallback applies to play and records only; the saved choice of line is left as it was.
    EXPECT_EQ(prefs().getInt("EquipedItem"), 99);
    EXPECT_EQ(gameLines(), (std::vector<std::string>{"Bike 1  "}));
}

TEST_F(GameManagerStart, PauseAndResume) {
    setLine(0, 1);
    build();
    start();
    gm->Pause();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_TRUE(dialogShown(0));
    EXPECT_FALSE(shown(gm->hud));
    EXPECT_TRUE(sound["BtnSFX"]->isPlaying());
    gm->Resume();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_FALSE(dialogShown(0));
    EXPECT_TRUE(shown(gm->hud));
    // Compares the whole list, so an extra request or another order fails too.
    EXPECT_EQ(ads->asked, (std::vector<adLocation>{adLocation::GamePlay, adLocation::Pause,
                                                   adLocation::Resume}));
}

TEST_F(GameManagerStart, MenuFromPauseWaitsTwoRealSeconds) {
    setLine(0, 1);
    build();
    start();
    gm->Pause();
    gm->Menu();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_TRUE(gm->Loading->activeInHierarchy());
    EXPECT_EQ(ads->asked.back(), adLocation::Loading);
    // Two seconds at 60 frames a second. The pause had stopped time, so Menu sets it running again
    // before the wait.
    EXPECT_EQ(framesUntilScene("MainMenu", 300), 120);
    // The controller went away with its scene, and the shared reference is empty instead of
    // pointing at a dead object.
    EXPECT_FALSE(gameManager::instance);
}

TEST_F(GameManagerStart, RetryOfAnUnrecordedLevelWritesNothingAndReloads) {
    setLine(1, 3);
    build();
    start();
    gm->OnLevelFail();
    runSeconds(1.5);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    gm->Retry();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // A failed level was never recorded, so Retry has nothing to take back: the counter stays at 3
    // and no log line is written. After a completion the same call lowers the counter.
    EXPECT_EQ(prefs().getInt("Level_Number02"), 3);
    EXPECT_FALSE(prefs().hasKey("levels_Bike20_3"));
    EXPECT_EQ(ads->asked.back(), adLocation::Loading);
    EXPECT_EQ(framesUntilScene("Level", 300), 120);
    EXPECT_TRUE(gameLines().empty());
}

TEST_F(GameManagerStart, HudGroupsLeaveAtMostOneEquipmentGroupOn) {
    build();
    start();
    struct Case {
        // Lambdas without captures convert to this plain function pointer, which lets the table
        // hold the calls.
        void (*apply)(gameManager&);
        bool hud, crane, msk, trolly;
    };
    const Case cases[] = {
        {[](gameManager& g) { g.TrolliControlsStatus(); }, true, false, false, true},
        {[](gameManager& g) { g.CeilingCraneControlsStatus(); }, true, true, false, false},
        {[](gameManager& g) { g.MSKControlsStatus(); }, true, false, true, false},
        {[](gameManager& g) { g.OnCutScene_ControlsStatus(); }, false, false, false, false},
    };
    // Runs all 16 ordered pairs, including a call after itself. Each call must therefore switch
    // off whatever another one left on, not just switch on its own group.
    for (const Case& first : cases) {
        for (const Case& c : cases) {
            first.apply(*gm);
            c.apply(*gm);
            EXPECT_EQ(shown(gm->hud), c.hud);
            EXPECT_EQ(shown(gm->CielingCrane_hud), c.crane);
            EXPECT_EQ(shown(gm->Msk_hud), c.msk);
            EXPECT_EQ(shown(gm->Trolly_hud), c.trolly);
        }
    }
}

TEST_F(GameManagerStart, MotorbikeControlsStopTheFactoryAmbience) {
    build();
    start();
    sound["FactoryAmbiance"]->play();
    // The crane controls leave the ambience playing; it is the motorbike controls that stop it.
    gm->CeilingCraneControlsStatus();
    EXPECT_TRUE(sound["FactoryAmbiance"]->isPlaying());
    gm->MSKControlsStatus();
    EXPECT_FALSE(sound["FactoryAmbiance"]->isPlaying());
}

TEST_F(GameManagerStart, OpenUrlHandsTheAddressToThePlatform) {
    build();
    start();
    gm->OpenUrl("https://example.org/privacy");
    // An ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(Application::openedUrls().empty());
    EXPECT_EQ(Application::openedUrls().back(), "https://example.org/privacy");
}

TEST_F(GameManagerStart, ASecondControllerLeavesTheInstanceAlone) {
    build();
    start();
    SceneObject& other = world.createObject("GameManager2");
    other.addComponent<gameManager>();
    // The first controller keeps the instance while it is alive.
    EXPECT_EQ(gameManager::instance.get(), gm);
}

} // namespace
} // namespace bf::test

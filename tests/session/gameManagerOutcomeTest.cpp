/*
 * Plays levels to their end through a gameManager and checks what is saved, shown, heard and asked
 * of the ads. A test stores the line and counter, builds the scene, starts it, reports a
 * completion or failure, and then lets time pass so the delayed parts run. Completion is recorded
 * only when its five-second wait ends, which splits the tests into what may still change before
 * that moment and what is settled after it. Retry, Next and the menu calls then start from either
 * state. Changes to level data go between build and start.
 */
#include "SessionFixture.h"
#include "platform/core/Time.h"

namespace bf::test {
namespace {

using GameManagerOutcome = SessionFixture;

TEST_F(GameManagerOutcome, CompletionShowsItsDialogAfterFiveSecondsAndRecords) {
    setLine(0, 4);
    build();
    start();
    gm->OnLevelComplete();
    EXPECT_TRUE(gm->IsLevelComplete);
    // 4.9 s and then 0.2 s put the checks a tenth of a second on each side of the five-second
    // mark, so rounding to whole frames cannot flip them.
    runSeconds(4.9);
    EXPECT_FALSE(dialogShown(1));
    EXPECT_TRUE(shown(gm->hud));
    // Nothing is saved while the wait runs; this is what lets a failure in between still win.
    EXPECT_FALSE(prefs().hasKey("levels_Bike10_4"));
    runSeconds(0.2);
    EXPECT_TRUE(dialogShown(1));
    EXPECT_FALSE(dialogShown(2));
    EXPECT_FALSE(shown(gm->hud));
    EXPECT_EQ(prefs().getInt("levels_Bike10_4"), 1);
    EXPECT_EQ(prefs().getInt("Level_Number01"), 5);
    // LevelNumber counts from 0 and the saved counter from 1. The level played was index 3, saved
    // as 4; recording it moves them to 4 and 5.
    EXPECT_EQ(gm->LevelNumber, 4);
    // Set once the level is recorded, by completion or by reward. A Retry from that state takes
    // the counter back by one.
    EXPECT_TRUE(gm->isLevelCompButRetry);
    EXPECT_EQ(gameLines(), (std::vector<std::string>{"Bike 1  "}));
    // Time slows to a quarter here instead of stopping, so waits in game time still end, four
    // times later.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_EQ(ads->asked.back(), adLocation::LevelComplete);
}

// Which dialog a completed level shows: the level-complete one up to the ninth level,
// the final-level one on the tenth.
struct CompletionDialogCase {
    int counter;
    int dialog;
};

class CompletionDialog : public SessionFixture,
                         public testing::WithParamInterface<CompletionDialogCase> {};

TEST_P(CompletionDialog, ShowsTheDialogOfItsLevel) {
    setLine(0, GetParam().counter);
    build();
    start();
    gm->OnLevelComplete();
    runSeconds(5.1);
    // Both dialogs are compared with the case, so showing the wrong one in addition to the right
    // one fails too.
    EXPECT_EQ(dialogShown(1), GetParam().dialog == 1);
    EXPECT_EQ(dialogShown(2), GetParam().dialog == 2);
}

INSTANTIATE_TEST_SUITE_P(NinthAndTenth, CompletionDialog,
                         testing::Values(CompletionDialogCase{9, 1}, CompletionDialogCase{10, 2}),
                         [](const testing::TestParamInfo<CompletionDialogCase>& info) {
                             // GoogleTest needs unique names of letters, digits and underscores;
                             // these give Level9 and Level10.
                             return "Level" + std::to_string(info.param.counter);
                         });

TEST_F(GameManagerOutcome, EighthLevelOfLineZeroGrantsLineOne) {
    setLine(0, 8);
    build();
    start();
    gm->OnLevelComplete();
    runSeconds(5.1);
    EXPECT_EQ(prefs().getInt("Level_Number01"), 9);
    EXPECT_EQ(prefs().getInt("BuyItem_1"), 1);
}

TEST_F(GameManagerOutcome, TwoCompletionReportsRecordOnce) {
    setLine(0, 2);
    build();
    start();
    gm->OnLevelComplete();
    runSeconds(1);
    gm->OnLevelComplete();
    gm->OnPark();
    // Runs to second 7. A wait started by the reports at second 1 would have ended at second 6 and
    // moved the counter on to 4.
    runSeconds(6);
    EXPECT_EQ(prefs().getInt("Level_Number01"), 3);
    EXPECT_EQ(gameLines(), (std::vector<std::string>{"Bike 1  "}));
    int completes = 0;
    for (adLocation a : ads->asked)
        completes += a == adLocation::LevelComplete;
    EXPECT_EQ(completes, 1);
}

TEST_F(GameManagerOutcome, FailureStopsTimeAfterOneSecondAndOffersTheVideo) {
    setLine(0, 2);
    build();
    start();
    // Turns the crane group on first, so that finding it hidden after the failure means something.
    gm->CeilingCraneControlsStatus();
    gm->OnLevelFail();
    EXPECT_TRUE(dialogShown(3));
    EXPECT_FALSE(shown(gm->hud));
    EXPECT_FALSE(shown(gm->CielingCrane_hud));
    EXPECT_TRUE(gm->isGameOver);
    // The dialog appears at once, but time, sound and the ads change only after one second,
    // checked at 0.9 s and 1.1 s.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    runSeconds(0.9);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(ads->rewardedOffers, 0);
    runSeconds(0.2);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_EQ(ads->asked.back(), adLocation::LevelFail);
    EXPECT_EQ(ads->rewardedOffers, 1);
    EXPECT_FALSE(prefs().hasKey("levels_Bike10_2"));
}

TEST_F(GameManagerOutcome, RewardAfterFailureRecordsOnceAndClaimLoadsTheNextLevel) {
    setLine(1, 3);
    build();
    start();
    gm->OnLevelFail();
    runSeconds(1.1);
    // The reward turns the failure into a completion and records it in the same call: no frame
    // runs before the checks below.
    gm->OnFailAndRewardComplete();
    gm->OnFailAndRewardComplete(); // a repeated reward event
    EXPECT_TRUE(gm->IsLevelComplete);
    EXPECT_TRUE(gm->isLevelCompButRetry);
    EXPECT_EQ(prefs().getInt("levels_Bike20_3"), 1);
    EXPECT_EQ(prefs().getInt("Level_Number02"), 4);
    EXPECT_EQ(gameLines(), (std::vector<std::string>{"Bike 2  "}));
    gm->Next();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(ads->asked.back(), adLocation::Loading);
    // 120 frames are two seconds at 60 frames a second. The wait counts game time, so Next has to
    // set the time scale back to 1 first.
    EXPECT_EQ(framesUntilScene("Level", 300), 120);
}

TEST_F(GameManagerOutcome, RetryAfterCompletionReplaysTheSameLevel) {
    setLine(0, 5);
    build();
    start();
    gm->OnLevelComplete();
    runSeconds(5.1);
    EXPECT_EQ(prefs().getInt("Level_Number01"), 6);
    // Drops the line logged by the completion, so the one expected below is Retry's own.
    sink.lines.clear();
    gm->Retry();
    // Completion moved the counter from 5 to 6. Retry puts it back, or the reload would play the
    // next level.
    EXPECT_EQ(prefs().getInt("Level_Number01"), 5);
    EXPECT_FALSE(prefs().hasKey("levels_Bike10_6")) << "no unlock two levels on";
    EXPECT_EQ(gameLines(), (std::vector<std::string>{"Bike 1  "}));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(framesUntilScene("Level", 300), 120);
}

TEST_F(GameManagerOutcome, NextAfterTheLastLevelGoesToTheBikeSelection) {
    setLine(0, 10);
    build();
    start();
    gm->OnLevelComplete();
    runSeconds(5.1);
    EXPECT_TRUE(dialogShown(2));
    gm->Next();
    // The flag is static, so it outlives this scene and can be read in the menu.
    EXPECT_TRUE(MainMenuController::IsGoToBikeSelection);
    EXPECT_EQ(framesUntilScene("MainMenu", 300), 120);
}

TEST_F(GameManagerOutcome, RetryAfterTheLastLevelReplaysIt) {
    setLine(0, 10);
    build();
    start();
    gm->OnLevelComplete();
    runSeconds(5.1);
    // Counter 11 is one past the ten levels and stands for a finished line; Retry brings it back
    // to 10.
    EXPECT_EQ(prefs().getInt("Level_Number01"), 11);
    gm->Retry();
    EXPECT_EQ(prefs().getInt("Level_Number01"), 10);
}

TEST_F(GameManagerOutcome, SelectionWhenDutyDoneAtQuarterSpeedTakesEightSeconds) {
    setLine(0, 10);
    build();
    start();
    gm->OnLevelComplete();
    runSeconds(5.1);
    // Silences the button sound first, so the check below shows that this call does not start it.
    sound["BtnSFX"]->stop();
    const std::size_t adsBefore = ads->asked.size();
    gm->SelectionWhenDutyDone();
    EXPECT_TRUE(MainMenuController::IsGoToBikeSelection);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
    EXPECT_FALSE(sound["BtnSFX"]->isPlaying());
    EXPECT_EQ(ads->asked.size(), adsBefore);
    // At a quarter of normal speed the two-second wait takes 120 / 0.25 = 480 frames; one frame is
    // allowed for rounding.
    EXPECT_NEAR(framesUntilScene("MainMenu", 1000), 480, 1);
}

TEST_F(GameManagerOutcome, FailureDuringTheCompletionWaitWins) {
    setLine(0, 3);
    build();
    start();
    gm->OnLevelComplete();
    runSeconds(2);
    gm->OnLevelFail();
    // The failure at second 2 stops time at second 3, with about two seconds of the completion
    // wait left.
    runSeconds(1.1);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    gm->Retry(); // restores time, so the held completion wait runs out during the load
    // The load takes 120 frames. Stopping at 119 keeps the scene and gm in place for the checks
    // below.
    for (int i = 0; i < 119; ++i)
        world.frame();
    EXPECT_FALSE(dialogShown(1));
    EXPECT_FALSE(prefs().hasKey("levels_Bike10_3"));
    EXPECT_EQ(prefs().getInt("Level_Number01"), 3);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GameManagerOutcome, FailureAfterTheRecordedCompletionIsIgnored) {
    setLine(0, 3);
    build();
    start();
    gm->OnLevelComplete();
    runSeconds(5.1);
    gm->OnLevelFail();
    gm->OnHit();
    gm->OnHit();
    gm->OnHit();
    runSeconds(2);
    EXPECT_FALSE(dialogShown(3));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
    EXPECT_EQ(ads->rewardedOffers, 0);
}

TEST_F(GameManagerOutcome, PauseStretchesTheCompletionWait) {
    setLine(0, 3);
    build();
    start();
    gm->OnLevelComplete();
    runSeconds(2);
    gm->Pause();
    runSeconds(10);
    EXPECT_FALSE(dialogShown(1));
    gm->Resume();
    // The wait runs on game time, so the ten paused seconds add nothing: 2 + 2.9 = 4.9 s is too
    // early, and 0.2 s more is enough.
    runSeconds(2.9);
    EXPECT_FALSE(dialogShown(1));
    runSeconds(0.2);
    EXPECT_TRUE(dialogShown(1));
}

TEST_F(GameManagerOutcome, BadLineRecordsLineZeroSoPlayMovesOn) {
    prefs().setInt("EquipedItem", 6);
    build();
    start();
    gm->OnLevelComplete();
    runSeconds(5.1);
    EXPECT_TRUE(dialogShown(1));
    EXPECT_EQ(gameLines(), (std::vector<std::string>{"Bike 1  "}));
    EXPECT_EQ(prefs().getInt("Level_Number01"), 2);
    EXPECT_EQ(prefs().getInt("levels_Bike10_1"), 1);
}

TEST_F(GameManagerOutcome, TimedLevelFailsWhenTheClockRunsOut) {
    setLine(0, 1);
    build();
    // Only a level with this flag runs against the clock; it is set before start.
    gm->AllLevelsData[0].IfLevelConsistTime = true;
    start();
    runSeconds(1);
    EXPECT_FALSE(shown(gm->TimeUi)) << "the clock waits for the objective";
    gm->OK_Objective();
    world.frame();
    EXPECT_TRUE(shown(gm->TimeUi));
    EXPECT_EQ(gm->gamePlayTime->text.size(), 8u);
    // The clock starts at 12 s and one frame has passed, so about 11.98 s are left and the whole
    // seconds read 11. The last two digits depend on the frame length and are not compared.
    EXPECT_EQ(gm->gamePlayTime->text.substr(0, 6), "00:11:");
    EXPECT_FALSE(shown(gm->timeAlarm));
    runSeconds(2.1);
    // About 9.9 s are left now, against 11.98 s at the check above, so the alarm begins somewhere
    // between.
    EXPECT_TRUE(shown(gm->timeAlarm));
    EXPECT_FALSE(gm->isGameOver);
    // Brings the total to just over 12 s, past the end of the clock.
    runSeconds(10);
    EXPECT_TRUE(gm->isGameOver);
    EXPECT_EQ(gm->gamePlayTime->text.substr(0, 6), "00:00:");
    EXPECT_TRUE(dialogShown(3));
    EXPECT_FALSE(shown(gm->timeAlarm));
    // Running out of time takes the normal failure path, with its one-second delay before time
    // stops.
    runSeconds(1.1);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(ads->rewardedOffers, 1);
}

TEST_F(GameManagerOutcome, UntimedLevelNeverShowsTheClock) {
    setLine(0, 1);
    build();
    start();
    gm->OK_Objective();
    // Longer than the 12 s that the clock would allow.
    runSeconds(15);
    EXPECT_FALSE(shown(gm->TimeUi));
    EXPECT_FALSE(gm->isGameOver);
}

TEST_F(GameManagerOutcome, CompletingStopsTheClock) {
    setLine(0, 1);
    build();
    gm->AllLevelsData[0].IfLevelConsistTime = true;
    // With 3 s on the clock and completion after 1 s, a clock left running would fail the level
    // two seconds into the five-second wait.
    gm->AllLevelsData[0].LevelsTime = 3;
    start();
    gm->OK_Objective();
    runSeconds(1);
    gm->OnLevelComplete();
    runSeconds(5.1);
    EXPECT_FALSE(gm->isGameOver);
    EXPECT_TRUE(dialogShown(1));
}

} // namespace
} // namespace bf::test

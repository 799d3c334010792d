// The overlay as the player meets it: it shows what the simulated SDK shows, takes every
// press while a full-screen ad is up, and its close button closes that ad.
#include <gtest/gtest.h>

#include "platform/ads/AdPlatform.h"
#include "platform/ads/SimulatedAdSdk.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiService.h"

namespace bf::test {
namespace {

// Runs the overlay against the simulated SDK of its own World, which is built before SetUp() and
// so already has an SDK to fetch.
class AdOverlayTest : public testing::Test {
  protected:
    void SetUp() override {
        sdk = simulatedAdSdk();
        // Full-screen ads now stay up until closed by hand, which gives the close button something
        // to do.
        sdk->setPlayerCloses(true);
        world.frame(); // the platform makes the overlay at the start of a frame
        overlay = world.findObject("AdOverlay");
    }
    // Walks a slash-separated path one child at a time: "Screen/Box/Close" looks up Screen, then
    // Box, then Close. Without a slash left, find() gives npos and substr() takes the whole rest.
    // A missing step ends the walk with null.
    SceneObject* child(const char* path) {
        SceneObject* at = overlay;
        std::string rest = path;
        while (at && !rest.empty()) {
            const auto slash = rest.find('/');
            at = at->findChild(rest.substr(0, slash));
            rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        }
        return at;
    }
    // Presses where the UI says the target can be reached, so a covered button fails with the
    // reason. The ASSERT leaves only this helper; the calling test goes on.
    void clickOn(SceneObject& target) {
        UiService& ui = world.service<UiService>();
        const PressPoint reach = ui.findPressPoint(target);
        ASSERT_TRUE(reach.ok) << reach.problem;
        InputService& input = world.service<InputService>();
        input.injectPointer(PointerPhase::Down, reach.point.x, reach.point.y);
        input.injectPointer(PointerPhase::Up, reach.point.x, reach.point.y);
        world.frame(); // the press
        world.frame(); // the release, which clicks
    }
    static AdRequest request() { return AdRequestBuilder().addKeyword("game").build(); }

    World world;
    SimulatedAdSdk* sdk = nullptr;
    SceneObject* overlay = nullptr;
};

TEST_F(AdOverlayTest, IsMadeOnceKeptAcrossLoadsAndShowsNothingAtFirst) {
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->keptAcrossLoads());
    world.frame();
    EXPECT_EQ(world.findObject("AdOverlay"), overlay);
    EXPECT_FALSE(child("Banner")->activeInHierarchy());
    EXPECT_FALSE(child("Screen")->activeInHierarchy());
}

TEST_F(AdOverlayTest, BannerIsDrawnWhileShowingAndLetsPressesThrough) {
    auto banner = adSdk().createBanner("b", AdSize::smartBanner(), AdPosition::Top);
    banner->load(request());
    banner->show();
    world.frame();
    SceneObject& strip = *child("Banner");
    EXPECT_TRUE(strip.activeInHierarchy());
    const auto rect = world.service<UiService>().screenRect(strip);
    ASSERT_TRUE(rect.has_value());
    // The banner is visible at its own centre, yet no object there takes the press.
    EXPECT_EQ(world.service<UiService>().topmostAt(rect->center()), nullptr);
    banner->hide();
    world.frame();
    EXPECT_FALSE(strip.activeInHierarchy());
}

TEST_F(AdOverlayTest, CloseButtonClosesTheInterstitialAndTheScreenTakesEveryPress) {
    auto ad = adSdk().createInterstitial("i");
    int closed = 0;
    ad->closed.attach([&] { ++closed; });
    ad->load(request());
    world.frame();
    ad->show();
    world.frame();
    ASSERT_TRUE(child("Screen")->activeInHierarchy());
    EXPECT_EQ(child("Screen/Box/Title")->getComponent<Text>()->text, "Ad");
    // A press anywhere on the screen lands on the ad, never below it.
    UiService& ui = world.service<UiService>();
    EXPECT_EQ(ui.topmostAt({10, 10}), child("Screen"));
    clickOn(*child("Screen/Box/Close"));
    // clickOn() has already run two frames. The click falls in the second, after that frame's ad
    // events went out, so closed has to wait for one more.
    EXPECT_FALSE(child("Screen")->activeInHierarchy());
    EXPECT_EQ(closed, 0); // raised at the next frame, never inside the click
    world.frame();
    EXPECT_EQ(closed, 1);
}

// The seconds shown are rounded up. One frame after show() about 1.98 s are left, shown as 2; 60
// frames later about 0.98 s, shown as 1 in the singular; another 60 pass the end.
TEST_F(AdOverlayTest, RewardedVideoCountsDownInRealSecondsThenSaysTheRewardIsEarned) {
    sdk->setRewardSeconds(2);
    auto video = adSdk().createRewardedAd("r");
    video->load(request());
    world.frame();
    video->show();
    world.frame();
    const Text& detail = *child("Screen/Box/Detail")->getComponent<Text>();
    EXPECT_EQ(detail.text, "Your reward in 2 seconds");
    for (int i = 0; i < 60; ++i)
        world.frame();
    EXPECT_EQ(detail.text, "Your reward in 1 second");
    for (int i = 0; i < 60; ++i)
        world.frame();
    EXPECT_EQ(detail.text, "Reward earned");
    EXPECT_EQ(child("Screen/Box/Hint")->getComponent<Text>()->text,
              "Close the video to collect it");
}

} // namespace
} // namespace bf::test

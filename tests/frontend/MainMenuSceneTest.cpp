// The main-menu scene as the game ships it.
#include <string>

#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"

namespace bf {
namespace {

// Loads the scene from the default content directory and presses its buttons by path. If the load
// fails, the ASSERT in SetUp keeps the test body from running.
class MainMenuSceneTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(world.scenes().loadNow("MainMenu")) << world.scenes().lastError();
        world.frame();
    }
    void click(const std::string& path) {
        SceneObject* o = world.findByPath(path);
        ASSERT_NE(o, nullptr) << path;
        // findByPath also returns hidden objects, so this check makes sure that the button is on
        // screen, parents included, before it is pressed. A failed ASSERT leaves only click(), not
        // the calling test.
        ASSERT_TRUE(o->activeInHierarchy()) << path;
        o->getComponent<Button>()->click();
        world.frame();
    }

    World world;
};

TEST_F(MainMenuSceneTest, ExitYesEndsTheRun) {
    click("/Canvas/ConsentPanel/Box/Agree");
    click("/Canvas/MainPanel/Exit");
    EXPECT_FALSE(Application::quitRequested());
    click("/Canvas/ExitPanel/Box/Yes");
    EXPECT_TRUE(Application::quitRequested());
}

// Addresses are recorded in the order of the clicks, so the expected list also proves which button
// opened which one: LearnHow, then Read, then Rate.
TEST_F(MainMenuSceneTest, TheLinksOpenTheGamesOwnAddresses) {
    click("/Canvas/ConsentPanel/Box/LearnHow");
    click("/Canvas/ConsentPanel/Box/Agree");
    click("/Canvas/MainPanel/Privacy");
    click("/Canvas/PrivacyPanel/Box/Read");
    click("/Canvas/MainPanel/Rate");
    EXPECT_EQ(Application::openedUrls(),
              (std::vector<std::string>{"https://bikefactory.example/privacy/ads",
                                        "https://bikefactory.example/privacy",
                                        "market://details?id=com.example.bikefactory"}));
}

} // namespace
} // namespace bf

#include <gtest/gtest.h>

#include "frontend/MainMenuController.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace bf {
namespace {

class MainMenuControllerTest : public testing::Test {
  protected:
    void SetUp() override { MainMenuController::IsGoToBikeSelection = false; }
    void TearDown() override { MainMenuController::IsGoToBikeSelection = false; }
    MainMenuController& build() {
        SceneObject& o = world.createObject("Menu");
        o.setActive(false);
        auto& menu = o.addComponent<MainMenuController>();
        for (auto [list, name] :
             {std::pair{&menu.MainMenu, "Main"}, std::pair{&menu.Store, "Store"},
              std::pair{&menu.levelsSelection, "Levels"}}) {
            SceneObject& panel = world.createObject(name);
            panel.setActive(std::string(name) != "Main");
            list->emplace_back(&panel);
        }
        o.setActive(true);
        return menu;
    }
    bool on(const std::vector<Ref<SceneObject>>& panels) const { return panels[0]->activeSelf(); }
    World world;
};

TEST_F(MainMenuControllerTest, OpensOnTheMainPanel) {
    Time::setTimeScale(0.25f);
    MainMenuController& menu = build();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    world.frame();
    EXPECT_TRUE(on(menu.MainMenu));
    EXPECT_FALSE(on(menu.Store));
    EXPECT_FALSE(on(menu.levelsSelection));
}

TEST_F(MainMenuControllerTest, OpensOnTheStoreOnceAfterTheLevelAskedForIt) {
    MainMenuController::IsGoToBikeSelection = true;
    MainMenuController& menu = build();
    world.frame();
    EXPECT_FALSE(on(menu.MainMenu));
    EXPECT_TRUE(on(menu.Store));
    EXPECT_FALSE(on(menu.levelsSelection));
    EXPECT_FALSE(MainMenuController::IsGoToBikeSelection);
}

TEST_F(MainMenuControllerTest, ASecondControllerRemovesItself) {
    MainMenuController& first = build();
    SceneObject& other = world.createObject("Menu2");
    other.addComponent<MainMenuController>();
    world.frame();
    EXPECT_EQ(MainMenuController::instance.get(), &first);
    EXPECT_EQ(world.findObject("Menu2"), nullptr);
}

} // namespace
} // namespace bf

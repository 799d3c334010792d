// The level story as the main-menu scene carries it.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"
#include "store/StoryOfGame.h"

namespace bf {
namespace {

std::string fieldName(int level) {
    return "Level_" + std::to_string(level);
}

TEST(StoryOfGame, TenTextFieldsLevel1ToLevel10AreRegistered) {
    const TypeInfo* type = TypeRegistry::get().find("StoryOfGame");
    ASSERT_NE(type, nullptr);
    // 0 and 11 sit just outside the range, so Level_0 and Level_11 must give a null lookup, while
    // 1 and 10 pin both ends and 5 the middle.
    for (int level : {0, 1, 5, 10, 11}) {
        const bool wanted = level >= 1 && level <= 10;
        EXPECT_EQ(type->findField(fieldName(level)) != nullptr, wanted) << level;
    }
}

TEST(StoryOfGame, TheMainMenuSceneHoldsTenStoriesBesideTheStore) {
    World world;
    // The scene has to load before the path lookup can find anything. The ASSERT forms end the
    // test at the first failure, so no later line dereferences a null store or story.
    ASSERT_TRUE(world.scenes().loadNow("MainMenu")) << world.scenes().lastError();
    SceneObject* store = world.findByPath("/StoreWorld");
    ASSERT_NE(store, nullptr);
    const StoryOfGame* story = store->getComponent<StoryOfGame>();
    ASSERT_NE(story, nullptr);
    const std::string texts[] = {story->Level_1, story->Level_2, story->Level_3, story->Level_4,
                                 story->Level_5, story->Level_6, story->Level_7, story->Level_8,
                                 story->Level_9, story->Level_10};
    // A set drops duplicates, so its size counts different texts: if two levels shared one story,
    // it would end at 9, not 10.
    std::set<std::string> distinct;
    for (const std::string& t : texts) {
        EXPECT_FALSE(t.empty());
        distinct.insert(t);
    }
    EXPECT_EQ(distinct.size(), 10u);
}

} // namespace
} // namespace bf

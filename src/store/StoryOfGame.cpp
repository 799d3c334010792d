/*
 * Binds ten string members to field names of the same spelling, so that the type registry can
 * reach each level text by name; beyond that registration the component gets no behaviour here.
 */
#include "store/StoryOfGame.h"

namespace bf {

void StoryOfGame::describe(Describe<StoryOfGame>& d) {
    d.field("Level_1", &StoryOfGame::Level_1)
        .field("Level_2", &StoryOfGame::Level_2)
        .field("Level_3", &StoryOfGame::Level_3)
        .field("Level_4", &StoryOfGame::Level_4)
        .field("Level_5", &StoryOfGame::Level_5)
        .field("Level_6", &StoryOfGame::Level_6)
        .field("Level_7", &StoryOfGame::Level_7)
        .field("Level_8", &StoryOfGame::Level_8)
        .field("Level_9", &StoryOfGame::Level_9)
        .field("Level_10", &StoryOfGame::Level_10);
}

BF_COMPONENT(StoryOfGame)

} // namespace bf

#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// The story of the ten levels of a line, one text per level, kept beside the bike store in
/// the main-menu scene. It only holds the texts: no screen shows them yet.
class StoryOfGame : public Component {
  public:
    static void describe(Describe<StoryOfGame>& d);

    std::string Level_1;
    std::string Level_2;
    std::string Level_3;
    std::string Level_4;
    std::string Level_5;
    std::string Level_6;
    std::string Level_7;
    std::string Level_8;
    std::string Level_9;
    std::string Level_10;
};

} // namespace bf

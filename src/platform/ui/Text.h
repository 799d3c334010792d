#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

enum class TextAlign { Left = 0, Center = 1, Right = 2 };

/// A text label. By default it lets the pointer through to what lies below (a button's
/// label leaves the press to its button either way).
class Text : public Component {
  public:
    static void describe(Describe<Text>& d);

    std::string text;
    int fontSize = 14;
    Color color{0.2f, 0.2f, 0.2f, 1};
    TextAlign align = TextAlign::Left;
    bool raycastTarget = false; // takes part in pointer hits, blocking what lies below

    void setText(std::string value) { text = std::move(value); }
};

} // namespace bf

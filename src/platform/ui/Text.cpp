/*
 * Exposes the label's fields and registers its type; the label itself only holds data, which
 * UiPainter draws.
 */
#include "platform/ui/Text.h"

namespace bf {

void Text::describe(Describe<Text>& d) {
    d.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("align", &Text::align)
        .field("raycastTarget", &Text::raycastTarget);
}

BF_COMPONENT(Text)

} // namespace bf

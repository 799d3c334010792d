#include "frontend/TextTyper.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace bf {

void TextTyper::describe(Describe<TextTyper>& d) {
    d.field("letterPause", &TextTyper::letterPause)
        .field("message", &TextTyper::message)
        .field("textComp", &TextTyper::textComp)
        .field("objective_text", &TextTyper::objective_text);
}

void TextTyper::onFirstFrame() {
    startRoutine(TypeText());
}

Routine TextTyper::TypeText() {
    textComp = object().getComponent<Text>();
    // Nothing else gives the typewriter its text, so it types what the scene wrote on the
    // label; with no label there is nothing to type.
    if (objective_text.empty() && textComp) objective_text = textComp->text;
    message = objective_text;
    if (textComp) textComp->setText("");
    for (char letter : message) {
        if (textComp) textComp->text += letter;
        co_await waitSeconds(letterPause);
    }
}

BF_COMPONENT(TextTyper)

} // namespace bf

#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

class Text;

/// A typewriter for the text label on its own object: on its first frame it clears the
/// label and types `objective_text` into it, one letter per `letterPause` scaled seconds.
/// The text to type is the label's own text as the scene set it, taken before clearing.
class TextTyper : public Component {
  public:
    static void describe(Describe<TextTyper>& d);

    float letterPause = 0.1f;

    void onFirstFrame() override;
    /// Clears the label, then types the text into it.
    Routine TypeText();

  private:
    std::string message;
    Ref<Text> textComp;
    std::string objective_text;
};

} // namespace bf

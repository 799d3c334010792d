#pragma once
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiControl.h"

namespace bf {

/// A push button: a press released over it runs its onClick bindings.
class Button : public UiControl {
  public:
    static void describe(Describe<Button>& d);

    bool interactable = true;
    Bindings onClick;
    // Tints of the Image on the same object, by state.
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.75f, 0.75f, 0.75f, 0.5f};

    bool isInteractable() const override { return interactable; }
    void setInteractable(bool on) { interactable = on; }
    /// Runs onClick as a click would, when the button is interactable, active and enabled.
    void click();

  protected:
    void pointerUp(Vec2 p, bool over) override;
};

} // namespace bf

#pragma once
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiControl.h"

namespace bf {

/// An on/off switch: a click flips it; every change runs onValueChanged with the new state.
class Toggle : public UiControl {
  public:
    static void describe(Describe<Toggle>& d);

    bool isOn = true;
    bool interactable = true;
    Bindings onValueChanged;  // bindings without an argument of their own get the state
    Ref<SceneObject> graphic; // drawn only while on (a check mark)
    // Tints of the Image on the same object while on and while off.
    Color onColor{1, 1, 1, 1};
    Color offColor{0.35f, 0.35f, 0.35f, 1};

    bool isInteractable() const override { return interactable; }
    /// Sets the state; onValueChanged runs when it changes.
    void setIsOn(bool on);
    /// Sets the state without running onValueChanged.
    void setIsOnWithoutNotify(bool on) { isOn = on; }

  protected:
    void pointerUp(Vec2 p, bool over) override;
};

} // namespace bf

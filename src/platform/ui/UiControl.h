#pragma once
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace bf {

class UiService;

/// Base of the UI elements that take the pointer (buttons, toggles, sliders, the joystick,
/// press/release bindings). The UI service hands a press to the controls of one object and
/// follows that press until the pointer goes up.
class UiControl : public Component {
  public:
    /// Whether the control's own flag lets it react; fading groups above are checked apart.
    virtual bool isInteractable() const { return true; }
    /// Holding a press that began on it.
    bool isPressed() const { return pressed_; }

    /// A disabled or deactivated control lets go of its press (hold buttons see a release).
    void onDisable() override;

  protected:
    /// The press began on this control, at p (screen pixels).
    virtual void pointerDown(Vec2 p) { (void)p; }
    /// The pointer moved while the press is held (each frame it is held after the press).
    virtual void pointerDrag(Vec2 p) { (void)p; }
    /// The press ended at p; `over` says whether it ended over this control.
    virtual void pointerUp(Vec2 p, bool over) {
        (void)p;
        (void)over;
    }
    /// The press was taken away (the control was disabled or deactivated).
    virtual void pointerCancel() {}

  private:
    friend class UiService;
    void beginPress(Vec2 p);
    void dragPress(Vec2 p);
    void endPress(Vec2 p, bool over);
    bool pressed_ = false;
};

} // namespace bf

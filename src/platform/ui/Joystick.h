#pragma once
#include <string_view>

#include "platform/core/MathTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiControl.h"

namespace bf {

/// The on-screen stick. A press anywhere on its rectangle grabs the stick there: the press
/// point is the stick's rest, so a thumb or a mouse that lands off the centre does not
/// steer. Dragging deflects it from that point, full deflection at `radius` canvas units,
/// so the axes "Horizontal" (x) and "Vertical" (y) run −1..1 inside a circle. Letting go,
/// or the stick being disabled or hidden, returns it to 0. An axis deflected less than
/// `axisDeadZone` reads 0, so a drag that is nearly straight, as a thumb's is, steers along
/// one axis only. The deflection is published to the input service, which game code reads
/// through Input::joystickAxis.
class Joystick : public UiControl {
  public:
    static void describe(Describe<Joystick>& d);

    float radius = 100;        // canvas units for full deflection
    float deadZone = 0;        // deflections shorter than this fraction of the radius read 0
    float axisDeadZone = 0.2f; // an axis below this fraction of full deflection reads 0
    bool interactable = true;
    Color knobColor{1, 1, 1, 0.85f}; // the stick, drawn over the Image of its area

    bool isInteractable() const override { return interactable; }
    /// This stick's own deflection, each axis −1..1.
    Vec2 deflection() const { return deflection_; }
    /// The joystick axis as game code sees it (a value held by setAxis wins).
    static float axis(std::string_view name);
    /// Holds an axis at v (clamped to −1..1) until changed; a new press on a stick ends it.
    /// False for a name other than "Horizontal" or "Vertical".
    static bool setAxis(std::string_view name, float v);

  protected:
    void pointerDown(Vec2 p) override;
    void pointerDrag(Vec2 p) override;
    void pointerUp(Vec2 p, bool over) override;
    void pointerCancel() override;

  private:
    void deflectTowards(Vec2 p);
    void publish(Vec2 d);
    Vec2 deflection_{0, 0};
    Vec2 grabbedAt_{0, 0}; // screen point of the press that holds the stick
};

} // namespace bf

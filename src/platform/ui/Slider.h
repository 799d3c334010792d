#pragma once
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiControl.h"

namespace bf {

/// A horizontal slider: its value stays within min..max (whole numbers when asked), and
/// every change, by the pointer or by code, runs onValueChanged with the new value. A press
/// or drag sets the value from the pointer's place along the slider's rectangle.
class Slider : public UiControl {
  public:
    static void describe(Describe<Slider>& d);

    float min = 0;
    float max = 1;
    float value = 0;
    bool wholeNumbers = false;
    bool interactable = true;
    Bindings onValueChanged; // bindings without an argument of their own get the value
    // Drawn over its rectangle: the track, the filled part up to the value, the handle.
    Color trackColor{0.15f, 0.15f, 0.18f, 0.8f};
    Color fillColor{0.95f, 0.6f, 0.1f, 1};
    Color handleColor{1, 1, 1, 1};

    bool isInteractable() const override { return interactable; }
    /// Sets the value, kept in range; onValueChanged runs when the kept value changes.
    /// A value that is not a number is refused with an engine warning.
    void setValue(float v);
    /// Sets the value, kept in range, without running onValueChanged.
    void setValueWithoutNotify(float v);
    /// Sets the range and keeps the value inside it (running onValueChanged if it moves).
    void setRange(float lo, float hi);
    /// The value as a fraction of the range, 0..1 (0 when the range is empty).
    float normalizedValue() const;
    /// Sets the value from a fraction of the range.
    void setNormalizedValue(float t);
    /// The value v becomes once kept in range and, with wholeNumbers, rounded.
    float keep(float v) const;

    void onCreate() override;

  protected:
    void pointerDown(Vec2 p) override;
    void pointerDrag(Vec2 p) override;

  private:
    bool accept(float v) const;
    void setFromPointer(Vec2 p);
};

} // namespace bf

/*
 * Keeps a number inside a range and maps pointer positions to it. Presses and drags go through
 * setFromPointer, setNormalizedValue and setValue, which rejects non-finite input, applies keep()
 * and runs onValueChanged only on a real change. setRange applies keep() to the current value
 * again, and onCreate does so without notifying.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/ui/UiService.h"

namespace bf {

void Slider::describe(Describe<Slider>& d) {
    d.field("min", &Slider::min)
        .field("max", &Slider::max)
        .field("value", &Slider::value)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("interactable", &Slider::interactable)
        .field("onValueChanged", &Slider::onValueChanged)
        .field("trackColor", &Slider::trackColor)
        .field("fillColor", &Slider::fillColor)
        .field("handleColor", &Slider::handleColor)
        .op("SetValue", &Slider::setValue);
}

float Slider::keep(float v) const {
    // min may be larger than max; std::clamp needs its bounds in order.
    float lo = std::min(min, max);
    float hi = std::max(min, max);
    v = std::clamp(v, lo, hi);
    if (!wholeNumbers) return v;
    float r = std::round(v);
    // Rounding may leave a range with fractional ends; the nearest whole number inside wins,
    // and a range holding no whole number keeps the clamped value.
    if (r > hi) r = std::floor(hi);
    // Range 0.2..0.8 with v 0.7: round gives 1, floor gives 0, ceil gives 1, which is outside, so
    // 0.7 is returned.
    if (r < lo) r = std::ceil(lo);
    return (r >= lo && r <= hi) ? r : v;
}

bool Slider::accept(float v) const {
    if (std::isfinite(v)) return true;
    engineWarning("Slider on " + object().path() + ": value is not a number; kept " +
                  std::to_string(value));
    return false;
}

void Slider::setValue(float v) {
    if (!accept(v)) return;
    float kept = keep(v);
    // Compared after keep(), so a drag within one whole-number step does not run the bindings
    // again.
    if (kept == value) return;
    value = kept;
    onValueChanged.invoke(Arg::ofFloat(value));
}

void Slider::setValueWithoutNotify(float v) {
    if (accept(v)) value = keep(v);
}

void Slider::setRange(float lo, float hi) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        engineWarning("Slider on " + object().path() + ": range is not a number; kept");
        return;
    }
    min = lo;
    max = hi;
    float current = value;
    value = keep(current);
    if (value != current) onValueChanged.invoke(Arg::ofFloat(value));
}

float Slider::normalizedValue() const {
    // Avoids dividing by zero; a reversed range still works below, as both differences change
    // sign.
    if (max == min) return 0;
    return std::clamp((value - min) / (max - min), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
    if (!std::isfinite(t)) return;
    setValue(min + std::clamp(t, 0.0f, 1.0f) * (max - min));
}

void Slider::onCreate() {
    // A value written in the scene file outside the range is brought inside, silently.
    if (!std::isfinite(value)) value = min;
    value = keep(value);
}

void Slider::setFromPointer(Vec2 p) {
    std::optional<ScreenRect> rect = ui().screenRect(object());
    if (!rect || !(rect->width() > 0)) return;
    // A rectangle from 100 to 300 pressed at 250 gives 0.75, or 7.5 in a 0..10 range.
    setNormalizedValue((p.x - rect->min.x) / rect->width());
}

void Slider::pointerDown(Vec2 p) {
    setFromPointer(p);
}
void Slider::pointerDrag(Vec2 p) {
    setFromPointer(p);
}

BF_COMPONENT(Slider)

} // namespace bf

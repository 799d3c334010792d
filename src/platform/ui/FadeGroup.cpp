/*
 * Computes the opacity and pointer gate a group applies to its subtree; a disabled group changes
 * neither.
 */
#include "platform/ui/FadeGroup.h"

#include <algorithm>
#include <cmath>

namespace bf {

void FadeGroup::describe(Describe<FadeGroup>& d) {
    d.field("alpha", &FadeGroup::alpha)
        .field("blocksPointer", &FadeGroup::blocksPointer)
        .field("interactable", &FadeGroup::interactable);
}

void FadeGroup::setAlpha(float a) {
    if (std::isfinite(a)) alpha = std::clamp(a, 0.0f, 1.0f);
}

float FadeGroup::effectiveAlpha() const {
    if (!enabled()) return 1;
    // alpha is a public field, so values that bypass setAlpha are clamped here; NaN counts as
    // opaque.
    return std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
}

bool FadeGroup::letsPointerHit() const {
    return !enabled() || (blocksPointer && effectiveAlpha() > 0);
}

BF_COMPONENT(FadeGroup)

} // namespace bf

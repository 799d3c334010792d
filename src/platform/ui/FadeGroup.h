#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Fades and gates a whole UI subtree. Its alpha multiplies with the groups above it. While
/// the group is fully transparent (alpha 0) or does not block the pointer, nothing in its
/// subtree is hit: presses pass to what lies below. While it is not interactable, its
/// controls ignore the pointer but still block it.
class FadeGroup : public Component {
  public:
    static void describe(Describe<FadeGroup>& d);

    float alpha = 1;
    bool blocksPointer = true;
    bool interactable = true;

    /// Sets alpha, clamped to 0..1.
    void setAlpha(float a);
    /// Alpha as drawn: clamped to 0..1, 1 while the component is disabled.
    float effectiveAlpha() const;
    /// Whether the group lets its subtree be hit (enabled, visible and blocking).
    bool letsPointerHit() const;
};

} // namespace bf

#pragma once
// Placement of a UI element inside its parent's rectangle. The anchors are points of the
// parent rectangle (0,0 its bottom-left, 1,1 its top-right); equal anchors pin the element
// to one point, apart anchors stretch it with the parent. `position` moves the pivot from
// the anchors' reference point and `size` is the element's size (added to the anchors'
// span when they stretch), both in canvas units, which the canvas scales to pixels. The
// object's own transform scale (x, y) scales the element about its pivot, and everything
// below it. An object without a UiRect takes its parent's rectangle; its transform position
// is not used for layout.
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/ScreenRect.h"

namespace bf {

class UiRect : public Component {
  public:
    static void describe(Describe<UiRect>& d);

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0};
    Vec2 size{100, 100};

    /// The element's rectangle given its parent's rectangle in pixels, the pixels per canvas
    /// unit inherited from above, and the element's own scale.
    ScreenRect layout(const ScreenRect& parent, Vec2 unitScale, Vec2 ownScale) const;
    /// The element's rectangle in screen pixels now; an empty rectangle at the origin when
    /// the object is not under a canvas.
    ScreenRect screenRect() const;

    /// Pins the element to one point of its parent (both anchors at it).
    void setAnchor(Vec2 anchor) { anchorMin = anchorMax = anchor; }
    /// Stretches the element over its parent, inset by nothing.
    void stretchToParent();
};

} // namespace bf

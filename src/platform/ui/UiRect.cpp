/*
 * Turns anchors, pivot, position and size into a pixel rectangle, layout doing the arithmetic and
 * screenRect asking the UI service for the parent chain.
 */
#include "platform/ui/UiRect.h"

#include <algorithm>

#include "platform/ui/UiService.h"

namespace bf {

void UiRect::describe(Describe<UiRect>& d) {
    d.field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot)
        .field("position", &UiRect::position)
        .field("size", &UiRect::size);
}

ScreenRect UiRect::layout(const ScreenRect& parent, Vec2 unitScale, Vec2 ownScale) const {
    Vec2 span = parent.size();
    Vec2 aMin = parent.min + anchorMin * span;
    Vec2 aMax = parent.min + anchorMax * span;
    // With a parent 800 wide from 0, anchors and pivot 0.5, size 100, unit scale 2 and own scale
    // 1, extent is 200, pivotAt 400 and the result 300 to 500.
    Vec2 extent = ((aMax - aMin) + size * unitScale) * ownScale;
    Vec2 pivotAt = aMin + pivot * (aMax - aMin) + position * unitScale;
    Vec2 lo = pivotAt - pivot * extent;
    Vec2 hi = lo + extent;
    // A negative size or scale mirrors the element; its rectangle is the same area.
    return ScreenRect{glm::min(lo, hi), glm::max(lo, hi)};
}

ScreenRect UiRect::screenRect() const {
    return ui().screenRect(object()).value_or(ScreenRect{});
}

void UiRect::stretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    position = {0, 0};
    size = {0, 0};
}

BF_COMPONENT(UiRect)

} // namespace bf

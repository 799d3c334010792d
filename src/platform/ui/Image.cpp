#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/ui/UiRect.h"

namespace bf {

void Image::describe(Describe<Image>& d) {
    d.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("raycastTarget", &Image::raycastTarget)
        .field("fillAmount", &Image::fillAmount)
        .field("cornerRadius", &Image::cornerRadius);
}

bool Image::nativeSize(Vec2& out) const {
    if (sprite.empty()) return false;
    return spriteNativeSize(sprite.name, out);
}

bool Image::setNativeSize() {
    Vec2 size;
    if (!nativeSize(size)) {
        engineWarning("Image on " + object().path() + ": native size of sprite \"" + sprite.name +
                      "\" is unknown; size kept");
        return false;
    }
    UiRect* rect = object().getComponent<UiRect>();
    if (!rect) {
        engineWarning("Image on " + object().path() + ": no UiRect to size");
        return false;
    }
    // Stretching anchors would add the parent's span to the size, so they are pinned at
    // their reference point, which keeps the element where it was.
    rect->setAnchor(rect->anchorMin + rect->pivot * (rect->anchorMax - rect->anchorMin));
    rect->size = size;
    return true;
}

void Image::setFillAmount(float amount) {
    if (std::isfinite(amount)) fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

BF_COMPONENT(Image)

} // namespace bf

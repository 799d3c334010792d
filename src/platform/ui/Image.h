#pragma once
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Sprite.h"

namespace bf {

/// A picture on a canvas. By default it blocks the pointer over its rectangle, so a panel's
/// background keeps presses from reaching the world or the elements below it; a fully
/// transparent colour still blocks (an invisible hit area).
class Image : public Component {
  public:
    static void describe(Describe<Image>& d);

    SpriteAsset sprite;
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    float fillAmount = 1; // 0..1, the part of the picture shown (bars, timers)
    // Rounded corners in canvas units; below 0 picks one: rounded on controls, square else.
    float cornerRadius = -1;

    void setSprite(SpriteAsset s) { sprite = std::move(s); }
    /// The sprite's size in pixels; false when there is no sprite or its size is unknown.
    bool nativeSize(Vec2& out) const;
    /// Sizes the element's UiRect to the sprite's pixel size. False (size kept, engine
    /// warning) when the size is unknown or the object has no UiRect.
    bool setNativeSize();
    /// Sets the fill, clamped to 0..1.
    void setFillAmount(float amount);
};

} // namespace bf

#pragma once
#include <string>

#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace bf {

/// Draws a sprite in the object's x–y plane, sized by its pixels per unit, tinted by
/// `color`. An empty or unknown sprite draws nothing and is never visible.
class SpriteRenderer : public Renderer {
  public:
    static void describe(Describe<SpriteRenderer>& d);

    SpriteAsset sprite;
    Color color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;

    /// Shows another sprite (empty shows nothing).
    void setSprite(const std::string& name) { sprite.name = name; }

    Bounds localBounds() const override;
    bool drawsSomething() const override;

  private:
    void refresh() const;
    mutable std::string cachedName_;
    mutable bool cached_ = false;
    mutable bool known_ = false;
    mutable Vec2 size_{0, 0};
    mutable Vec2 pivot_{0.5f, 0.5f};
};

} // namespace bf

/*
 * Answers whether a sprite can be drawn and how large its box is, from the size and pivot that
 * refresh keeps until the sprite's name changes.
 */
#include "platform/render/SpriteRenderer.h"

namespace bf {

BF_COMPONENT(SpriteRenderer)

void SpriteRenderer::describe(Describe<SpriteRenderer>& d) {
    d.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY);
    describeRenderer(d);
}

void SpriteRenderer::refresh() const {
    // cached_ lets the first call through while both names are still empty.
    if (cached_ && cachedName_ == sprite.name) return;
    cached_ = true;
    cachedName_ = sprite.name;
    const SpriteInfo* info = sprite.empty() ? nullptr : sprite.info();
    known_ = info != nullptr;
    size_ = known_ ? info->worldSize() : Vec2(0, 0);
    pivot_ = known_ ? info->pivot : Vec2(0.5f, 0.5f);
}

bool SpriteRenderer::drawsSomething() const {
    refresh();
    return known_;
}

Bounds SpriteRenderer::localBounds() const {
    refresh();
    // The pivot sits at the object's origin; flipping mirrors the picture about it.
    Vec2 c = (Vec2(0.5f, 0.5f) - pivot_) * size_;
    // A pivot of (0, 0.5) on a 2 by 1 sprite puts c at (1, 0), or at (-1, 0) when flipped.
    if (flipX) c.x = -c.x;
    if (flipY) c.y = -c.y;
    return {{c.x, c.y, 0}, {size_.x * 0.5f, size_.y * 0.5f, 0}};
}

} // namespace bf

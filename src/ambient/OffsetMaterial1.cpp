/*
 * Scrolls a material sideways by deriving the offset from game time.
 */
#include "ambient/OffsetMaterial1.h"

#include "platform/core/Time.h"

namespace bf {

Ref<OffsetMaterial1> OffsetMaterial1::instance;

void OffsetMaterial1::onFirstFrame() {
    instance = this;
}

void OffsetMaterial1::onPhysicsStep() {
    Material* m = ToBeOffset.get();
    if (!m) return;
    // Nothing is accumulated: at speed 0.5, second 3 gives 1.5, whatever steps ran before.
    m->setTextureOffset(Material::kMainTexture,
                        {static_cast<float>(Time::gameTime()) * scrollSpeed, 0});
}

BF_COMPONENT(OffsetMaterial1)

} // namespace bf

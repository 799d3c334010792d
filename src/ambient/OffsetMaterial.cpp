/*
 * Scrolls a texture by adding a fixed step to a stored offset, after binding the renderer's first
 * material on the first frame.
 */
#include "ambient/OffsetMaterial.h"

#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

namespace bf {

void OffsetMaterial::describe(Describe<OffsetMaterial>& d) {
    d.field("material", &OffsetMaterial::material).field("ofset", &OffsetMaterial::ofset);
}

void OffsetMaterial::onFirstFrame() {
    if (MeshRenderer* renderer = object().getComponent<MeshRenderer>())
        material = MaterialAsset::of(renderer->shareMaterial(0));
}

void OffsetMaterial::onPhysicsStep() {
    Material* m = material.get();
    if (!m) return;
    // Grows with physics steps, not elapsed time: 100 steps move the texture by one full height.
    ofset += kStep;
    m->setMainTextureOffset({0, ofset});
}

BF_COMPONENT(OffsetMaterial)

} // namespace bf

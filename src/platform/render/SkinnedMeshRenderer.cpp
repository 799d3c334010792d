/*
 * Lists the skinned renderer's fields and gives its local bounds, authored or taken from the mesh.
 */
#include "platform/render/SkinnedMeshRenderer.h"

namespace bf {

BF_COMPONENT(SkinnedMeshRenderer)

void SkinnedMeshRenderer::describe(Describe<SkinnedMeshRenderer>& d) {
    d.field("mesh", &SkinnedMeshRenderer::mesh)
        .field("rootBone", &SkinnedMeshRenderer::rootBone)
        .field("boundsCenter", &SkinnedMeshRenderer::boundsCenter)
        .field("boundsSize", &SkinnedMeshRenderer::boundsSize);
    describeRenderer(d);
}

Bounds SkinnedMeshRenderer::localBounds() const {
    // One non-zero side is enough to choose the authored box; a size of (2, -4, 6) is halved to
    // (1, 2, 3).
    if (boundsSize != Vec3(0, 0, 0)) return {boundsCenter, glm::abs(boundsSize) * 0.5f};
    if (!cached_ || boundsOf_ != mesh.name) {
        bounds_ = mesh.bounds();
        boundsOf_ = mesh.name;
        cached_ = true;
    }
    return bounds_;
}

} // namespace bf

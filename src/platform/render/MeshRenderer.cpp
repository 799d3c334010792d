/*
 * Describes a mesh renderer's fields and caches its mesh's local bounds by mesh name.
 */
#include "platform/render/MeshRenderer.h"

namespace bf {

BF_COMPONENT(MeshRenderer)

void MeshRenderer::describe(Describe<MeshRenderer>& d) {
    d.field("mesh", &MeshRenderer::mesh);
    describeRenderer(d);
}

Bounds MeshRenderer::localBounds() const {
    // The flag matters for an empty name, which equals the initial boundsOf_.
    if (!cached_ || boundsOf_ != mesh.name) {
        bounds_ = mesh.bounds();
        boundsOf_ = mesh.name;
        cached_ = true;
    }
    return bounds_;
}

} // namespace bf

#pragma once
#include <string>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace bf {

/// Draws a mesh deformed by a rig. The model does not pose the mesh, so its bounds are the
/// mesh's own, or the authored bounds when a size is given (to cover the animated poses).
class SkinnedMeshRenderer : public Renderer {
  public:
    static void describe(Describe<SkinnedMeshRenderer>& d);

    MeshAsset mesh;
    Ref<SceneObject> rootBone;  // the rig's root, for a back end that skins
    Vec3 boundsCenter{0, 0, 0}; // local, used when boundsSize is not zero
    Vec3 boundsSize{0, 0, 0};

    Bounds localBounds() const override;
    bool drawsSomething() const override { return !mesh.empty(); }

  private:
    mutable std::string boundsOf_;
    mutable Bounds bounds_;
    mutable bool cached_ = false;
};

} // namespace bf

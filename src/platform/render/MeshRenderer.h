#pragma once
#include <string>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace bf {

/// Draws a mesh with its materials.
class MeshRenderer : public Renderer {
  public:
    static void describe(Describe<MeshRenderer>& d);

    MeshAsset mesh;

    Bounds localBounds() const override;
    bool drawsSomething() const override { return !mesh.empty(); }

  private:
    mutable std::string boundsOf_; // mesh name the cached bounds belong to
    mutable Bounds bounds_;
    mutable bool cached_ = false;
};

} // namespace bf

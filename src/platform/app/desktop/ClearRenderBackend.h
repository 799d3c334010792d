#pragma once
#include "platform/render/RenderBackend.h"

namespace bf {

/// Fills the window with the background colour of the first camera drawn (black without
/// one). Stands in for a drawing back end where none is linked.
class ClearRenderBackend final : public RenderBackend {
  public:
    void draw(const RenderFrame& frame) override;
};

} // namespace bf

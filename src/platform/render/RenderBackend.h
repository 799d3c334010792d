#pragma once
// Everything a drawing back end must provide. The model (cameras, renderers, materials,
// lights) is complete without one; a back end only turns each frame's snapshot into
// pictures. The null back end records what it was given, for tests.
#include <cstdint>
#include <vector>

namespace bf {

class Camera;
class Renderer;
class Light;
class LensFlare;

/// What one camera draws this frame.
struct RenderView {
    const Camera* camera = nullptr;
    std::vector<Renderer*> renderers; // visible to this camera, in no particular order
};

/// One frame's snapshot, handed to the back end after visibility.
struct RenderFrame {
    std::int64_t frame = 0;
    std::vector<RenderView> views;      // by camera depth, lower first
    std::vector<Light*> lights;         // enabled lights
    std::vector<LensFlare*> lensFlares; // enabled lens flares
};

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    /// Draws one frame. The snapshot and its pointers are valid during the call only.
    virtual void draw(const RenderFrame& frame) = 0;
};

/// Draws nothing; remembers how many frames it got and the counts of the last one.
class NullRenderBackend final : public RenderBackend {
  public:
    void draw(const RenderFrame& frame) override;

    std::int64_t framesDrawn = 0;
    std::size_t lastViews = 0;
    std::size_t lastRenderers = 0; // summed over views
    std::size_t lastLights = 0;
    std::size_t lastLensFlares = 0;
};

} // namespace bf

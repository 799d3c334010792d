#pragma once
// Everything a drawing back end must provide. The model (cameras, renderers, materials,
// lights) is complete without one; a back end only turns each frame's snapshot into
// pictures. The null back end records what it was given, for tests.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"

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

/// One element of the game UI, in screen pixels from the bottom-left corner, in drawing
/// order (later on top).
struct UiDrawCommand {
    enum class Kind { Picture, Text };
    Kind kind = Kind::Picture;
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    Color color{1, 1, 1, 1}; // display colour; alpha includes the fading groups above
    // Pictures: the picture file (empty: plain colour), its part and rounded corners.
    std::string texture;
    Vec2 uvMin{0, 0};
    Vec2 uvMax{1, 1};
    float cornerRadius = 0; // pixels
    // Text: the words, their size in pixels and alignment in the rectangle (0 left,
    // 1 centre, 2 right; always centred vertically).
    std::string text;
    float fontPixels = 14;
    int align = 0;
};

/// The light and air of the scene around what the lights give.
struct RenderEnvironment {
    Color skyAmbient{0.62f, 0.66f, 0.72f, 1};    // from above
    Color groundAmbient{0.36f, 0.33f, 0.30f, 1}; // from below
    float fogDensity = 0.012f;                   // per world unit beyond fogStart; 0 none
    float fogStart = 12;
    float exposure = 1.1f;
    float shadowDistance = 45; // world units in front of the camera that receive shadows
};

/// One frame's snapshot, handed to the back end after visibility.
struct RenderFrame {
    std::int64_t frame = 0;
    std::vector<RenderView> views;        // by camera depth, lower first
    std::vector<Light*> lights;           // enabled lights
    std::vector<LensFlare*> lensFlares;   // enabled lens flares
    std::vector<Renderer*> shadowCasters; // enabled renderers with something to draw
    std::vector<UiDrawCommand> ui;        // drawn over every view
    RenderEnvironment environment;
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

#pragma once
// Draws the render model with OpenGL 3.3 core (or OpenGL ES 3.0 / WebGL2: nothing here
// needs more). Each frame goes into an off-screen target, multisampled where the context
// allows: the sun's shadow map first, then every camera in depth order into its viewport
// (clear, opaque batches, blended draws back to front, lens flares), then the UI over
// everything; the target is resolved and, for a window, copied to the default framebuffer.
//
// A scene scale below 1 draws the cameras into a smaller target without multisampling,
// which is stretched over the full-size one before the UI is drawn there, so text and
// buttons stay sharp while the scene costs a fraction of its pixels. The scale is fixed or
// follows the measured frame time (SceneScale).
//
// Batching: renderers that share a mesh and a texture are drawn as one instanced call,
// with their transform, colour, texture offset and emission per instance, so the number of
// draw calls follows the variety of the scene rather than its size.
//
// Work nobody would see is skipped: a camera whose whole viewport a later one clears is
// not drawn, casters whose shadows reach no drawn camera's view are left out of the shadow
// map, and a map whose sun and casters are as in the last frame is kept as it is.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderBackend.h"

namespace bf {

/// What the last frame cost.
struct GlFrameStats {
    int drawCalls = 0;         // every glDraw* call of the frame, shadow and UI included
    int instances = 0;         // scene instances drawn (shadow pass excluded)
    int shadowInstances = 0;   // instances drawn into the sun's shadow map
    bool shadowReused = false; // nothing it holds had changed: the last frame's map was kept
    double prepareMs = 0;      // batching alone: gathering, sorting and packing instances
    // Until every command of the frame is issued (before the resolve): this thread's CPU
    // time, and the wall-clock time, which also holds waits for the renderer.
    double cpuSubmitMs = 0;
    double submitWallMs = 0;
    float sceneScale = 1; // the scene's share of the target's width and height
};

struct GlRenderOptions {
    int samples = 4;             // multisampling; lowered to what the context offers
    bool presentToWindow = true; // copy each frame to the default framebuffer
    std::string contentDir;      // empty: the current world's content folder
    std::string fontFile;        // empty: fonts/DejaVuSans.ttf in the content folder
    // The scene's share of the target's width and height (0.5 to 1); 0 or less: chosen
    // from the time between frames.
    float sceneScale = 1;
    int shadowMapSize = 2048; // texels a side; half that under a scene scale below 0.75
    // Scaled frames are finished in the default framebuffer itself, which must keep its
    // pixels after they are shown (a canvas that preserves its drawing buffer).
    bool finishInWindow = false;
};

class GlRenderBackend final : public RenderBackend {
  public:
    /// Uses the GL context current on this thread, which must stay current for every later
    /// call and outlive the back end. Check ok() before drawing.
    GlRenderBackend(int width, int height, GlRenderOptions options = {});
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    /// Draws one frame into the target (and the window, when presenting).
    void draw(const RenderFrame& frame) override;
    /// Changes the size of the target in pixels (values below 1 count as 1).
    void resize(int width, int height);
    int width() const;
    int height() const;
    /// The last frame as RGBA bytes, top row first (as image files store it), alpha 255.
    std::vector<std::uint8_t> readPixels() const;
    /// Whether the shaders built and the target is complete; error() says why not.
    bool ok() const;
    const std::string& error() const;
    const GlFrameStats& lastStats() const;
    /// Multisampling in use at full scale (1: none; scaled scenes are never multisampled).
    int samples() const;
    /// The scale the next frame is drawn at.
    float sceneScale() const;
    /// The sun's shadow map in texels a side, as the scene scale has it now.
    int shadowMapSize() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace bf

/*
 * Counts what a frame holds without drawing it; a renderer in two views counts twice.
 */
#include "platform/render/RenderBackend.h"

namespace bf {

void NullRenderBackend::draw(const RenderFrame& frame) {
    ++framesDrawn;
    lastViews = frame.views.size();
    lastRenderers = 0;
    for (const RenderView& v : frame.views)
        lastRenderers += v.renderers.size();
    lastLights = frame.lights.size();
    lastLensFlares = frame.lensFlares.size();
}

} // namespace bf

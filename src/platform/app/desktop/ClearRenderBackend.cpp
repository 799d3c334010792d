/*
 * Clears the colour and depth of the current framebuffer with opaque alpha; the window's GL
 * context must be current.
 */
#include "platform/app/desktop/ClearRenderBackend.h"

#include <epoxy/gl.h>

#include "platform/render/Camera.h"

namespace bf {

void ClearRenderBackend::draw(const RenderFrame& frame) {
    Color c{0, 0, 0, 1};
    if (!frame.views.empty() && frame.views.front().camera)
        c = frame.views.front().camera->backgroundColor;
    glClearColor(c.r, c.g, c.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

} // namespace bf

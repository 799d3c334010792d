#pragma once
// Turns the screen canvases into the render back end's UI draw list, in the same order
// the pointer sees them (canvases by sort order, then depth first, a parent below its
// children). Fading groups multiply into the alpha of everything below them, and a fully
// faded subtree is left out. Images of controls get rounded corners unless they give their
// own radius, and the joystick's area is a disc. Controls draw their state: button and toggle tints
// on their Image, a toggle's check mark only while on, a slider's track, fill and handle, and the
// joystick's knob where the stick is deflected.
#include <vector>

#include "platform/render/RenderBackend.h"

namespace bf {

class UiPainter {
  public:
    /// Appends this frame's UI of the current world to the list.
    static void paint(std::vector<UiDrawCommand>& out);
};

} // namespace bf

/*
 * Reads and writes the pixel size held by the current world's ScreenState, looking the service up
 * at each call so the answer follows whichever world is current.
 */
#include "platform/render/Screen.h"

#include <string>

#include "platform/core/World.h"

namespace bf {

namespace {
ScreenState& state() {
    return world().service<ScreenState>();
}
} // namespace

int Screen::width() {
    return state().width;
}
int Screen::height() {
    return state().height;
}
Vec2 Screen::size() {
    const ScreenState& s = state();
    return {static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Screen::setSize(int width, int height) {
    // A refused call changes neither side: 0x1080 keeps the previous width and height.
    if (width < 1 || height < 1) {
        engineWarning("screen size " + std::to_string(width) + "x" + std::to_string(height) +
                      " refused: both sides must be at least 1 pixel");
        return;
    }
    ScreenState& s = state();
    s.width = width;
    s.height = height;
}

} // namespace bf

#pragma once
#include "platform/core/MathTypes.h"
#include "platform/core/Service.h"

namespace bf {

/// The screen size of a world, in pixels. Kept as a service so every world starts at the
/// default size and tests can change it freely.
class ScreenState : public Service {
  public:
    static constexpr int kDefaultWidth = 1920;
    static constexpr int kDefaultHeight = 1080;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
};

/// The current world's screen. Screen points are pixels from the bottom-left corner.
class Screen {
  public:
    static int width();
    static int height();
    /// Width and height as floats.
    static Vec2 size();
    /// Sets the size in pixels; values below 1 are refused with an engine warning.
    /// Cameras and canvases read the size when they need it, so a change applies at once.
    static void setSize(int width, int height);
};

} // namespace bf

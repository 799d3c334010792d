#pragma once
// The windowed back end of this build. Each build links one implementation: the desktop's
// (desktop/DesktopBackend, GLFW) or the browser's (web/WebBackend, the page's canvas).
#include <memory>
#include <string>

#include "platform/app/AppBackend.h"

namespace bf {

struct WindowOptions {
    PixelSize size{1280, 720};
    bool fullscreen = false;
    std::string title = "bikefactory";
    bool sound = true; // open the sound device (when there is one)
};

/// Opens a window with a drawing context, or returns null with the reason in `whyNot`
/// (one line: no display, no GL 3.3 core context...).
std::unique_ptr<AppBackend> openWindowBackend(const WindowOptions& options, std::string& whyNot);

} // namespace bf

#pragma once
// A screen canvas: the root of a UI tree. It covers the whole screen and turns canvas units
// into pixels against the reference resolution. With `scaleMode` "match" the scale follows
// the screen's width, its height, or a blend of the two (`match` 0 width, 1 height, in
// between a geometric blend); with "fit" it is the smaller of the two, so the whole
// reference area lies on a landscape screen, and anchors stretch the layout over what is
// left. On an upright screen "fit" scales up from the reference width across, towards
// halfway to the reference turned upright, as far as its active elements all stay on the
// screen: labels read at up to three quarters of their size across, and no control falls
// off the side. Canvases draw in ascending `sortOrder`, ties in the order they
// were enabled; later ones lie on top. A canvas inside another canvas is part of that one's
// tree.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/ScreenRect.h"

namespace bf {

class Canvas : public Component {
  public:
    static void describe(Describe<Canvas>& d);

    Vec2 referenceResolution{1920, 1080};
    std::string scaleMode = "match"; // "match" (by `match`) or "fit" (the smaller factor)
    float match = 1;                 // 0 scale with the width, 1 with the height
    int sortOrder = 0;

    /// Pixels per canvas unit at the current screen size.
    float scaleFactor() const;
    /// The whole screen.
    ScreenRect screenRect() const;
    /// No ancestor carries a canvas.
    bool isRoot() const;

    void onEnable() override;
    void onDisable() override;

  private:
    float uprightScale(float fit) const;
};

} // namespace bf

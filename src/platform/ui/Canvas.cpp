#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiService.h"

namespace bf {

void Canvas::describe(Describe<Canvas>& d) {
    d.field("referenceResolution", &Canvas::referenceResolution)
        .field("scaleMode", &Canvas::scaleMode)
        .field("match", &Canvas::match)
        .field("sortOrder", &Canvas::sortOrder);
}

float Canvas::scaleFactor() const {
    Vec2 screen = Screen::size();
    // A bad reference size falls back to one pixel per unit rather than dividing by zero.
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0)) return 1;
    float byWidth = screen.x / referenceResolution.x;
    float byHeight = screen.y / referenceResolution.y;
    if (scaleMode == "fit") return std::min(byWidth, byHeight);
    float m = std::clamp(std::isfinite(match) ? match : 1.0f, 0.0f, 1.0f);
    return std::exp(std::log(byWidth) + (std::log(byHeight) - std::log(byWidth)) * m);
}

ScreenRect Canvas::screenRect() const {
    return ScreenRect{{0, 0}, Screen::size()};
}

bool Canvas::isRoot() const {
    for (SceneObject* p = object().parent(); p; p = p->parent()) {
        if (p->getComponent<Canvas>()) return false;
    }
    return true;
}

void Canvas::onEnable() {
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0)) {
        engineWarning("Canvas on " + object().path() +
                      ": referenceResolution must be positive; using one pixel per unit");
    }
    if (scaleMode != "match" && scaleMode != "fit") {
        engineWarning("Canvas on " + object().path() + ": scaleMode \"" + scaleMode +
                      "\" is neither \"match\" nor \"fit\"; using \"match\"");
    }
    ui().addCanvas(*this);
}

void Canvas::onDisable() {
    if (UiService* s = world().findService<UiService>()) s->removeCanvas(*this);
}

BF_COMPONENT(Canvas)

} // namespace bf

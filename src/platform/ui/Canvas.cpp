#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiService.h"

namespace bf {

namespace {

// Canvas units across that an element pinned at the fraction `a` of its parent's width
// needs for its whole rectangle to lie inside the parent. An element pinned to an edge
// keeps its place whatever the width, so it asks for none.
float widthToHold(float a, float left, float right) {
    float need = 0;
    if (a > 0) need = std::max(need, -left / a);
    if (a < 1) need = std::max(need, right / (1 - a));
    return need;
}

// The widest of what the active elements on `o` need across. Elements stretched across
// their parent (panels) are looked into; any other element holds its own children.
float layoutWidth(const SceneObject& o) {
    float need = 0;
    for (int i = 0; i < o.childCount(); ++i) {
        const SceneObject& child = *o.child(i);
        if (!child.activeSelf()) continue;
        const UiRect* r = child.getComponent<UiRect>();
        if (!r || r->anchorMin.x != r->anchorMax.x) {
            need = std::max(need, layoutWidth(child));
            continue;
        }
        const float width = std::abs(r->size.x * child.transform().localScale().x);
        const float left = r->position.x - r->pivot.x * width;
        need = std::max(need, widthToHold(r->anchorMin.x, left, left + width));
    }
    return need;
}

} // namespace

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
    if (scaleMode == "fit") {
        const float fit = std::min(byWidth, byHeight);
        return screen.y > screen.x ? uprightScale(fit) : fit;
    }
    float m = std::clamp(std::isfinite(match) ? match : 1.0f, 0.0f, 1.0f);
    return std::exp(std::log(byWidth) + (std::log(byHeight) - std::log(byWidth)) * m);
}

// Upright, the whole reference width across leaves labels at a fraction of their size on
// the same screen turned across. The scale grows from there towards the reference turned
// upright (its height across the screen), at most halfway on a geometric scale, where the
// corner controls and the bottom banner of a landscape layout still keep apart; and only
// as far as every active element still lies across the screen.
float Canvas::uprightScale(float fit) const {
    const Vec2 screen = Screen::size();
    const float turned =
        std::min(screen.x / referenceResolution.y, screen.y / referenceResolution.x);
    const float most = std::sqrt(fit * turned);
    const float need = layoutWidth(object());
    const float held = need > 0 ? screen.x / need : most;
    return std::clamp(held, fit, std::max(fit, most));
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

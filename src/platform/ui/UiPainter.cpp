/*
 * Turns the canvases' object trees into a flat list of draw commands in screen pixels. paint()
 * starts one walk per canvas with its screen rectangle and scale; visit() then derives an object's
 * placement, opacity and interactability from its parent's and hands them to the helpers for the
 * components it finds. Commands are only appended, and their order is the stacking order: an
 * object's own parts come first, then its children in index order, so later ones lie on top.
 */
#include "platform/ui/UiPainter.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiService.h"

namespace bf {

namespace {
// Rounded corners that controls get unless their Image says otherwise, in canvas units.
constexpr float kControlCornerRadius = 24;

// Multiplies channel by channel, alpha included, so an opaque white tint leaves the colour
// unchanged.
Color mul(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
Color faded(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

// Holds only a reference to the caller's list; opacity and interactability travel through visit()
// by value, so a change for one subtree does not leak into its siblings.
struct Walker {
    std::vector<UiDrawCommand>& out;

    void panel(const ScreenRect& r, const Color& c, float radius) {
        UiDrawCommand cmd;
        cmd.min = r.min;
        cmd.max = r.max;
        cmd.color = c;
        cmd.cornerRadius = radius;
        out.push_back(std::move(cmd));
    }

    void image(const SceneObject& o, const Image& img, const UiPlacement& at, float alpha,
               bool groupsInteractable) {
        Color tint{1, 1, 1, 1};
        bool control = false;
        if (const Button* b = o.getComponent<Button>(); b && b->isActiveAndEnabled()) {
            control = true;
            // Disabled wins over pressed, and a non-interactable group above gives the disabled
            // look even when the button's own flag is on.
            tint = !(b->interactable && groupsInteractable) ? b->disabledColor
                   : b->isPressed()                         ? b->pressedColor
                                                            : b->normalColor;
        }
        if (const Toggle* t = o.getComponent<Toggle>(); t && t->isActiveAndEnabled()) {
            control = true;
            // Replaces the button's tint when the object has both.
            tint = t->isOn ? t->onColor : t->offColor;
        }
        if (o.getComponent<PointerEvents>()) control = true;
        UiDrawCommand cmd;
        cmd.min = at.rect.min;
        cmd.max = at.rect.max;
        // fillAmount can be written without its setter. Cutting the rectangle and uvMax by the
        // same fraction crops the picture instead of squeezing it: 0.25 of a 200 pixel width draws
        // 50 pixels.
        float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
        cmd.max.x = cmd.min.x + at.rect.width() * fill;
        cmd.uvMax.x = fill;
        cmd.color = faded(mul(img.color, tint), alpha);
        if (const SpriteInfo* info = img.sprite.info()) cmd.texture = info->texture;
        // An explicit radius wins, 0 included; the default 24 at scale 0.5 becomes 12 pixels.
        float radius = img.cornerRadius >= 0 ? img.cornerRadius * at.unitScale.y
                       : control             ? kControlCornerRadius * at.unitScale.y
                                             : 0;
        // The stick's area is round.
        if (img.cornerRadius < 0 && o.getComponent<Joystick>())
            radius = std::min(at.rect.width(), at.rect.height()) * 0.5f;
        cmd.cornerRadius = radius;
        out.push_back(std::move(cmd));
    }

    void text(const Text& t, const UiPlacement& at, float alpha) {
        if (t.text.empty()) return;
        UiDrawCommand cmd;
        cmd.kind = UiDrawCommand::Kind::Text;
        cmd.min = at.rect.min;
        cmd.max = at.rect.max;
        cmd.color = faded(t.color, alpha);
        cmd.text = t.text;
        cmd.fontPixels = float(t.fontSize) * at.unitScale.y;
        cmd.align = static_cast<int>(t.align);
        out.push_back(std::move(cmd));
    }

    void slider(const Slider& s, const UiPlacement& at, float alpha) {
        const ScreenRect& r = at.rect;
        float h = r.height();
        // For a height of 40 the bar is 14 thick with end radius 7, and the handle is 40 across.
        float track = h * 0.35f;
        Vec2 c = r.center();
        ScreenRect bar{{r.min.x, c.y - track * 0.5f}, {r.max.x, c.y + track * 0.5f}};
        panel(bar, faded(s.trackColor, alpha), track * 0.5f);
        float x = r.min.x + r.width() * s.normalizedValue();
        panel({bar.min, {x, bar.max.y}}, faded(s.fillColor, alpha), track * 0.5f);
        float knob = h * 0.5f;
        // Centred on the value, so at either end of the range half the handle lies outside the
        // rectangle.
        panel({{x - knob, c.y - knob}, {x + knob, c.y + knob}}, faded(s.handleColor, alpha), knob);
    }

    void joystick(const Joystick& j, const UiPlacement& at, float alpha) {
        const ScreenRect& r = at.rect;
        float knob = std::min(r.width(), r.height()) * 0.2f;
        // Full deflection at radius 100 and scale 0.5 moves the knob 50 pixels from the centre.
        Vec2 c = r.center() + j.deflection() * j.radius * at.unitScale;
        panel({c - Vec2(knob), c + Vec2(knob)}, faded(j.knobColor, alpha), knob);
    }

    void visit(const SceneObject& o, const UiPlacement& parent, bool isRoot, float alpha,
               bool groupsInteractable) {
        if (!o.activeInHierarchy()) return;
        for (const FadeGroup* g : o.getComponents<FadeGroup>()) {
            // A disabled group returns 1 here, so only the interactable flag needs the enabled
            // check.
            alpha *= g->effectiveAlpha();
            if (g->isActiveAndEnabled() && !g->interactable) groupsInteractable = false;
        }
        // Nothing below could show, since alpha cannot grow on the way down.
        if (alpha <= 0) return;
        UiPlacement at = parent;
        // The root keeps the canvas rectangle even with a UiRect. Below it scales multiply down
        // the tree: 0.5 above and 2 here give 1.
        if (const UiRect* r = o.getComponent<UiRect>(); r && !isRoot) {
            const Vec3& s = o.transform().localScale();
            Vec2 own{s.x, s.y};
            at = UiPlacement{r->layout(parent.rect, parent.unitScale, own), parent.unitScale * own};
        }
        if (const Image* img = o.getComponent<Image>(); img && img->isActiveAndEnabled())
            image(o, *img, at, alpha, groupsInteractable);
        if (const Slider* s = o.getComponent<Slider>(); s && s->isActiveAndEnabled())
            slider(*s, at, alpha);
        if (const Joystick* j = o.getComponent<Joystick>(); j && j->isActiveAndEnabled())
            joystick(*j, at, alpha);
        if (const Text* t = o.getComponent<Text>(); t && t->isActiveAndEnabled())
            text(*t, at, alpha);
        for (int i = 0; i < o.childCount(); ++i) {
            const SceneObject& child = *o.child(i);
            // Skipping here leaves out the mark's whole subtree.
            if (hiddenCheckMark(child)) continue;
            visit(child, at, false, alpha, groupsInteractable);
        }
    }

    // A toggle's check mark (a child of the toggle) shows only while the toggle is on.
    static bool hiddenCheckMark(const SceneObject& child) {
        const SceneObject* p = child.parent();
        const Toggle* t = p ? p->getComponent<Toggle>() : nullptr;
        return t && t->isActiveAndEnabled() && t->graphic.get() == &child && !t->isOn;
    }
};
} // namespace

void UiPainter::paint(std::vector<UiDrawCommand>& out) {
    Walker w{out};
    for (Canvas* c : ui().canvasesInOrder()) {
        float s = c->scaleFactor();
        w.visit(c->object(), UiPlacement{c->screenRect(), {s, s}}, true, 1, true);
    }
}

} // namespace bf

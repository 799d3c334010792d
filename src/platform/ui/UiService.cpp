/*
 * Finds which object lies under a point and carries presses from the input service to the controls
 * there. A hit test walks the canvases bottom first and lets each later match overwrite the
 * earlier one, then climbs from the winner to the nearest object with enabled controls. beginFrame
 * routes the primary pointer and then the extra touches, each through its own Press record, so the
 * press, drag and release code is shared. Layout is recomputed from the root canvas on each query
 * and not stored; only the component kinds are cached.
 */
#include "platform/ui/UiService.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiControl.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiRect.h"

namespace bf {

namespace {

Vec2 ownScale(const SceneObject& o) {
    const Vec3& s = o.transform().localScale();
    return {s.x, s.y};
}

/// The placement of a child given its parent's; objects without a UiRect take the parent's.
UiPlacement placeChild(const SceneObject& o, const UiPlacement& parent) {
    const UiRect* r = o.getComponent<UiRect>();
    // The parent's unit scale is passed on unchanged too, so the transform scale of an object
    // without a UiRect has no effect on layout.
    if (!r) return parent;
    Vec2 own = ownScale(o);
    return UiPlacement{r->layout(parent.rect, parent.unitScale, own), parent.unitScale * own};
}

UiPlacement placeRoot(const Canvas& canvas) {
    float s = canvas.scaleFactor();
    return UiPlacement{canvas.screenRect(), {s, s}};
}

/// The outermost object from obj upward that carries a canvas, or null.
const SceneObject* rootCanvasObject(const SceneObject& obj) {
    const SceneObject* root = nullptr;
    // The walk doesn't stop at the first canvas: a later, higher one overwrites root, so an
    // element in a nested canvas is still placed from the outermost.
    for (const SceneObject* o = &obj; o; o = o->parent()) {
        if (o->getComponent<Canvas>()) root = o;
    }
    return root;
}

} // namespace

UiService::UiService() {
    // Routing reads this frame's input, so the input service must exist (and run first).
    world().service<InputService>();
}

void UiService::afterLateStep() {
    RenderWorld* rw = world().findService<RenderWorld>();
    if (rw && rw->backend()) UiPainter::paint(rw->uiDrawList());
}

// ---- hits ----

std::uint8_t UiService::kindOf(const Component& c) const {
    auto i = static_cast<std::size_t>(c.type().index);
    // New slots start at 0, which lacks kKnown, so they are classified on first use. The reference
    // below is taken after the resize, which may move the storage.
    if (i >= kinds_.size()) kinds_.resize(i + 1, 0);
    std::uint8_t& k = kinds_[i];
    if (!(k & kKnown)) {
        // Decided once per type; hit tests then compare bits instead of casting.
        auto* any = const_cast<Component*>(&c);
        // Set even when no cast succeeds, so a type with no UI role isn't cast again on the next
        // lookup.
        k = kKnown;
        if (dynamic_cast<UiControl*>(any)) k |= kControl;
        if (dynamic_cast<Image*>(any)) k |= kImage;
        if (dynamic_cast<Text*>(any)) k |= kText;
        if (dynamic_cast<FadeGroup*>(any)) k |= kFade;
        if (dynamic_cast<UiRect*>(any)) k |= kRect;
    }
    return k;
}

UiService::ObjectScan UiService::scan(const SceneObject& o) const {
    ObjectScan out;
    for (const Component* c : o.components()) {
        std::uint8_t k = kindOf(*c);
        // Recorded before the enabled check, so a disabled UiRect still places its object, just as
        // placeChild does. The other roles count only while their component is enabled.
        if (k & kRect) out.rect = static_cast<const UiRect*>(c);
        if (!c->enabled()) continue;
        if (k & kControl) out.target = true;
        if ((k & kImage) && static_cast<const Image*>(c)->raycastTarget) out.target = true;
        if ((k & kText) && static_cast<const Text*>(c)->raycastTarget) out.target = true;
        if ((k & kFade) && !static_cast<const FadeGroup*>(c)->letsPointerHit()) out.closed = true;
    }
    return out;
}

// Depth first in drawing order; the last target containing the point is the topmost.
void UiService::findTopmost(SceneObject& o, const UiPlacement& parent, bool isRoot, Vec2 point,
                            SceneObject*& top) const {
    if (!o.activeInHierarchy()) return;
    ObjectScan s = scan(o);
    // Leaves before the children are visited but keeps any target already in top, so what lies
    // beneath this subtree can still be hit.
    if (s.closed) return;
    UiPlacement at = parent;
    // The root's rectangle comes from its canvas through placeRoot; a UiRect on the same object is
    // ignored here, as it is in placementOf.
    if (s.rect && !isRoot) {
        Vec2 own = ownScale(o);
        at =
            UiPlacement{s.rect->layout(parent.rect, parent.unitScale, own), parent.unitScale * own};
    }
    // Children are visited whether or not the point is inside this rectangle, so a child that
    // sticks out of its parent can be hit there.
    if (s.target && at.rect.contains(point)) top = &o;
    for (int i = 0; i < o.childCount(); ++i)
        findTopmost(*o.child(i), at, false, point, top);
}

// ---- canvases ----

void UiService::addCanvas(Canvas& canvas) {
    // Adding a canvas again replaces its entry with a fresh sequence number, which moves it above
    // others of equal sort order and avoids a duplicate.
    removeCanvas(canvas);
    canvases_.push_back(CanvasEntry{Ref<Canvas>(&canvas), nextSequence_++});
}

void UiService::removeCanvas(Canvas& canvas) {
    // Entries whose reference has gone null are swept out at the same time, so the list doesn't
    // keep them past the next add or remove.
    std::erase_if(canvases_,
                  [&](const CanvasEntry& e) { return !e.canvas || e.canvas.get() == &canvas; });
}

std::vector<Canvas*> UiService::canvasesInOrder() const {
    std::vector<const CanvasEntry*> live;
    for (const CanvasEntry& e : canvases_) {
        Canvas* c = e.canvas.get();
        if (c && c->isActiveAndEnabled() && c->isRoot()) live.push_back(&e);
    }
    // Sort orders 1, 0, 0 with sequences 0, 1, 2 come out as sequences 1, 2, 0: the lower order
    // first, then the older entry.
    std::stable_sort(live.begin(), live.end(), [](const CanvasEntry* a, const CanvasEntry* b) {
        if (a->canvas->sortOrder != b->canvas->sortOrder)
            return a->canvas->sortOrder < b->canvas->sortOrder;
        return a->sequence < b->sequence;
    });
    std::vector<Canvas*> out;
    out.reserve(live.size());
    for (const CanvasEntry* e : live)
        out.push_back(e->canvas.get());
    return out;
}

UiService::Hit UiService::hitAt(Vec2 point) const {
    SceneObject* top = nullptr;
    for (Canvas* c : canvasesInOrder())
        findTopmost(c->object(), placeRoot(*c), true, point, top);
    return Hit{top};
}

SceneObject* UiService::topmostAt(Vec2 point) const {
    return hitAt(point).target;
}

SceneObject* UiService::controlObjectFor(SceneObject& obj) {
    for (SceneObject* o = &obj; o; o = o->parent()) {
        // Controls are looked for before the canvas check, so a control on the root canvas object
        // itself is still found. Nested canvases don't end the climb.
        if (!controlsOf(*o).empty()) return o;
        if (Canvas* c = o->getComponent<Canvas>(); c && c->isRoot()) break;
    }
    return nullptr;
}

std::vector<UiControl*> UiService::controlsOf(SceneObject& obj) {
    std::vector<UiControl*> out;
    for (UiControl* c : obj.getComponents<UiControl>()) {
        if (c->enabled()) out.push_back(c);
    }
    return out;
}

bool UiService::isInteractable(SceneObject& controlObject) {
    for (UiControl* c : controlsOf(controlObject)) {
        if (!c->isInteractable()) return false;
    }
    // Starts at the control object itself and goes on to the top of the hierarchy, so one enabled
    // group with interactable off disables everything below it.
    for (const SceneObject* o = &controlObject; o; o = o->parent()) {
        for (FadeGroup* g : o->getComponents<FadeGroup>()) {
            if (g->enabled() && !g->interactable) return false;
        }
    }
    return true;
}

SceneObject* UiService::handlerAt(Vec2 point) const {
    SceneObject* top = hitAt(point).target;
    if (!top) return nullptr;
    SceneObject* h = controlObjectFor(*top);
    return h && isInteractable(*h) ? h : nullptr;
}

SceneObject* UiService::hitTest(Vec2 point) const {
    return handlerAt(point);
}

SceneObject* UiService::pressedObject() const {
    return primary_.object.get();
}

bool UiService::pointerOverUi() const {
    return topmostAt(Input::pointerPosition()) != nullptr;
}

bool UiService::pressWentToWorld() const {
    // A service made after this frame's routing still answers for the frame.
    if (routedFrame_ != Time::frameCount()) {
        // Computed on the spot from current input, because pressWentToWorld_ still describes an
        // earlier frame or its initial value.
        return Input::pointerPressed() && !topmostAt(Input::pointerPosition());
    }
    return pressWentToWorld_;
}

// ---- placement ----

std::optional<UiPlacement> UiService::placementOf(const SceneObject& obj) const {
    const SceneObject* root = rootCanvasObject(obj);
    if (!root) return std::nullopt;
    std::vector<const SceneObject*> chain;
    // Collected from the object upward, then replayed in reverse, since each placement needs its
    // parent's result first. The root stays out of the chain; for the root itself the chain is
    // empty and the canvas placement is returned.
    for (const SceneObject* o = &obj; o != root; o = o->parent())
        chain.push_back(o);
    UiPlacement at = placeRoot(*root->getComponent<Canvas>());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        at = placeChild(**it, at);
    return at;
}

std::optional<ScreenRect> UiService::screenRect(const SceneObject& obj) const {
    if (auto p = placementOf(obj)) return p->rect;
    return std::nullopt;
}

float UiService::effectiveAlpha(const SceneObject& obj) const {
    float a = 1;
    for (const SceneObject* o = &obj; o; o = o->parent()) {
        for (FadeGroup* g : o->getComponents<FadeGroup>())
            a *= g->effectiveAlpha();
    }
    return a;
}

PressPoint UiService::findPressPoint(const SceneObject& target) const {
    PressPoint out;
    auto fail = [&](std::string why) {
        out.problem = std::move(why);
        return out;
    };
    if (!target.activeInHierarchy()) return fail("is inactive");
    std::optional<ScreenRect> rect = screenRect(target);
    if (!rect) return fail("is not on a canvas");
    SceneObject* control = controlObjectFor(const_cast<SceneObject&>(target));
    if (!control) return fail("has no control to press");
    if (!isInteractable(*control)) return fail("is not interactable");
    // Clipping can invert the rectangle: on a screen 800 wide, an element from 900 to 1000 gives
    // min 900 and max 800, which the next check rejects.
    ScreenRect onScreen{glm::max(rect->min, Vec2(0, 0)), glm::min(rect->max, Screen::size())};
    if (onScreen.max.x < onScreen.min.x || onScreen.max.y < onScreen.min.y || !rect->hasArea())
        return fail("has no area on the screen");
    // The centre first, then a grid, so a partly covered element is still reached.
    std::vector<Vec2> samples{{0.5f, 0.5f}};
    // The samples lie at 0.1, 0.3, 0.5, 0.7 and 0.9 of the visible part on each axis, so none
    // falls on an edge.
    constexpr int kGrid = 5;
    for (int y = 0; y < kGrid; ++y) {
        for (int x = 0; x < kGrid; ++x)
            samples.push_back({(x + 0.5f) / kGrid, (y + 0.5f) / kGrid});
    }
    for (Vec2 s : samples) {
        Vec2 p = onScreen.pointAt(s);
        // Compared with the control's object, not the target, because a label inside a button is
        // pressed through the button. Using handlerAt keeps the answer in line with hitTest.
        if (handlerAt(p) == control) {
            out.ok = true;
            out.point = p;
            return out;
        }
    }
    SceneObject* cover = topmostAt(onScreen.center());
    if (cover) return fail("is covered by " + cover->path());
    return fail("is not hit: a fading group above lets the pointer through");
}

// ---- routing ----

void UiService::beginFrame() {
    // Once per frame, even if a binding's side effects make the world call it again.
    if (routedFrame_ == Time::frameCount()) return;
    // Stored before any routing, so a nested call made from a control's callback returns at the
    // check above.
    routedFrame_ = Time::frameCount();
    pressWentToWorld_ = false;
    InputService& in = Input::service();
    // Kept through the release frame, so pressOnUi still answers for the press that is ending.
    if (!in.pointerHeld() && !in.pointerReleased()) pressOnUi_ = false;
    // Once the object reference is null, its controls get neither drags nor a release from this
    // press.
    if (!primary_.object) primary_.controls.clear();
    Vec2 p = in.pointerPosition();
    if (in.pointerPressed()) {
        pressOnUi_ = routePress(primary_, p);
        pressWentToWorld_ = !pressOnUi_;
    } else if (in.pointerHeld()) {
        routeDrag(primary_, p);
    }
    // Not an else branch: a press and release sampled in the same frame must both be routed, or a
    // quick tap would leave its control held.
    if (in.pointerReleased()) routeRelease(primary_, p);
    routeExtraTouches();
}

void UiService::routeExtraTouches() {
    const std::vector<InputService::Touch>& touches = Input::service().extraTouches();
    // A finger the input no longer knows lets go where it was last (never stuck held).
    for (auto it = touchPresses_.begin(); it != touchPresses_.end();) {
        const int finger = it->first;
        if (std::any_of(touches.begin(), touches.end(),
                        [&](const InputService::Touch& t) { return t.finger == finger; })) {
            ++it;
            continue;
        }
        routeRelease(it->second, it->second.lastPoint);
        it = touchPresses_.erase(it);
    }
    for (const InputService::Touch& t : touches) {
        // Creates an empty record for a new finger. A finger that hit nothing keeps that empty
        // record until release, and its drags reach no control.
        Press& press = touchPresses_[t.finger];
        if (t.pressed) {
            routePress(press, t.position);
        } else if (t.held) {
            routeDrag(press, t.position);
        }
        if (t.released) {
            routeRelease(press, t.position);
            touchPresses_.erase(t.finger);
        }
    }
}

bool UiService::routePress(Press& press, Vec2 point) {
    // A press still open here is ended first, because the reset below would otherwise drop its
    // controls without an endPress.
    if (press.object) routeRelease(press, press.lastPoint);
    press = Press{};
    press.lastPoint = point;
    SceneObject* top = topmostAt(point);
    if (!top) return false;
    SceneObject* control = controlObjectFor(*top);
    if (!control || !isInteractable(*control)) return true; // absorbed
    std::vector<UiControl*> controls = controlsOf(*control);
    // Held by another finger already: one press at a time.
    if (std::any_of(controls.begin(), controls.end(), [](UiControl* c) { return c->isPressed(); }))
        return true;
    press.object = control;
    for (UiControl* c : controls)
        press.controls.emplace_back(c);
    // Iterates over a copy, since a callback may change press.controls. Each reference is checked
    // again because an earlier control's callback may have destroyed or disabled a later one.
    std::vector<Ref<UiControl>> held = press.controls;
    for (const Ref<UiControl>& c : held) {
        if (c && c->isActiveAndEnabled()) c->beginPress(point);
    }
    return true;
}

void UiService::routeDrag(Press& press, Vec2 point) {
    press.lastPoint = point;
    std::vector<Ref<UiControl>> controls = press.controls;
    for (const Ref<UiControl>& c : controls) {
        if (c && c->isActiveAndEnabled()) c->dragPress(point);
    }
}

void UiService::routeRelease(Press& press, Vec2 point) {
    // Decided before any endPress runs, as those callbacks may move, hide or disable the control
    // and change what lies under the point.
    bool over = press.object && handlerAt(point) == press.object.get();
    std::vector<Ref<UiControl>> controls = std::move(press.controls);
    // Cleared before the callbacks, so code they run sees the press as finished.
    press = Press{};
    for (const Ref<UiControl>& c : controls) {
        // Unlike beginPress and dragPress, this also reaches controls that were disabled
        // meanwhile, so they don't stay pressed.
        if (c) c->endPress(point, over);
    }
}

UiService& ui() {
    return world().service<UiService>();
}

} // namespace bf

#pragma once
// Pointer routing for the screen canvases.
//
// Hits: every active object under a root canvas that carries an enabled control, or an
// enabled Image or Text marked as a raycast target, is a target over its rectangle. Targets
// lie on top of each other in drawing order: canvases by sort order (ties: the one enabled
// later on top), and inside a canvas depth first, a parent below its children, later
// siblings above earlier ones. The topmost target under the pointer is hit. A fading group
// that is fully transparent or does not block the pointer removes its subtree from hits.
//
// Presses: the hit target's nearest control (on its object, or the closest ancestor with
// one) takes the press, if it is interactable: every control on that object is, and no
// fading group above it is switched to not interactable. A hit that finds no interactable
// control is absorbed by the UI. A press that hits nothing goes to the world. A click fires
// when the press is released over the same control object. Routing runs in phase 1, right
// after input is sampled, so this frame's components see its effects.
//
// Several fingers: the primary pointer and every extra touch hold presses of their own, so a
// joystick and a hold button can be held at once. A control takes one press at a time: a
// second finger on a control already held is absorbed. An extra touch never reaches the
// world; the queries below (pressOnUi, pressedObject...) are about the primary pointer.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Service.h"
#include "platform/ui/ScreenRect.h"

namespace bf {

class Canvas;
class Component;
class SceneObject;
class UiControl;
class UiRect;

/// Where an element lies: its rectangle and the pixels per canvas unit at its level.
struct UiPlacement {
    ScreenRect rect;
    Vec2 unitScale{1, 1};
};

/// A point where a press would reach an element, or why there is none.
struct PressPoint {
    bool ok = false;
    Vec2 point{0, 0};
    std::string problem; // empty when ok: "is inactive", "is covered by /Canvas/Panel"...
};

class UiService : public Service {
  public:
    static constexpr int kOrder = -90; // right after the input service
    UiService();
    int order() const override { return kOrder; }
    void beginFrame() override;
    /// Fills the render world's UI draw list while a drawing back end is installed.
    void afterLateStep() override;

    // ---- queries for game code ----
    /// The pointer is over a UI target now (a press there would not reach the world).
    bool pointerOverUi() const;
    /// This frame's press landed on no UI target.
    bool pressWentToWorld() const;
    /// The pointer is held (or released this frame) and its press landed on the UI.
    bool pressOnUi() const { return pressOnUi_; }
    /// The control object holding the current press, or null.
    SceneObject* pressedObject() const;

    // ---- queries for scripts and tools ----
    /// Rectangle and unit scale of an object under a canvas (active or not); nullopt when no
    /// ancestor carries a canvas.
    std::optional<UiPlacement> placementOf(const SceneObject& obj) const;
    /// The object's rectangle in screen pixels; nullopt when it is not under a canvas.
    std::optional<ScreenRect> screenRect(const SceneObject& obj) const;
    /// The control object that would take a press at the point, or null.
    SceneObject* hitTest(Vec2 point) const;
    /// The topmost target at the point, interactable or not, or null.
    SceneObject* topmostAt(Vec2 point) const;
    /// Finds a point of the element's rectangle where a press reaches the element's control
    /// (its centre when that is free), or says why none does.
    PressPoint findPressPoint(const SceneObject& target) const;
    /// Alpha as drawn: the product of the enabled fading groups above and on the object.
    float effectiveAlpha(const SceneObject& obj) const;

    // ---- used by canvases ----
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);
    /// Root canvases in drawing order, bottom first.
    std::vector<Canvas*> canvasesInOrder() const;

  private:
    struct Hit {
        SceneObject* target = nullptr;
    };
    enum KindBits : std::uint8_t {
        kKnown = 1,
        kControl = 2,
        kImage = 4,
        kText = 8,
        kFade = 16,
        kRect = 32
    };
    struct ObjectScan {
        const UiRect* rect = nullptr;
        bool target = false; // takes part in hits
        bool closed = false; // a fading group keeps its subtree from hits
    };
    std::uint8_t kindOf(const Component& c) const;
    ObjectScan scan(const SceneObject& o) const;
    void findTopmost(SceneObject& o, const UiPlacement& parent, bool isRoot, Vec2 point,
                     SceneObject*& top) const;
    Hit hitAt(Vec2 point) const;
    /// The nearest object from obj upward (inside its canvas) carrying an enabled control.
    static SceneObject* controlObjectFor(SceneObject& obj);
    static bool isInteractable(SceneObject& controlObject);
    static std::vector<UiControl*> controlsOf(SceneObject& obj);
    SceneObject* handlerAt(Vec2 point) const;

    /// A press held by one pointer (the primary one or a finger) and the controls it reached.
    struct Press {
        Ref<SceneObject> object;
        std::vector<Ref<UiControl>> controls;
        Vec2 lastPoint{0, 0};
    };
    /// Begins a press at the point; false when it hit no UI target.
    bool routePress(Press& press, Vec2 point);
    static void routeDrag(Press& press, Vec2 point);
    void routeRelease(Press& press, Vec2 point);
    void routeExtraTouches();

    struct CanvasEntry {
        Ref<Canvas> canvas;
        std::uint64_t sequence;
    };
    std::vector<CanvasEntry> canvases_;
    std::uint64_t nextSequence_ = 0;
    Press primary_;
    std::map<int, Press> touchPresses_; // by finger
    bool pressOnUi_ = false;
    bool pressWentToWorld_ = false;
    std::int64_t routedFrame_ = -1;
    mutable std::vector<std::uint8_t> kinds_; // KindBits by component type index
};

/// The current world's UI service.
UiService& ui();

} // namespace bf

#pragma once
// A camera looks along its object's forward axis (+z), with x to the right and y up.
// Screen points are pixels from the bottom-left corner of the screen; their z is the depth
// along the camera's forward axis. Viewport points are normalised to 0..1 across the
// camera's own part of the screen, `viewport` (x, y, width, height as fractions of the
// screen, from the bottom-left; the whole screen by default).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Frustum.h"
#include "platform/render/Ray.h"

namespace bf {

/// What a camera clears before it draws: its background colour and depth, depth only (it
/// draws over the cameras below it), or nothing.
enum class CameraClear { Color = 0, Depth = 1, Nothing = 2 };

class Camera : public Component {
  public:
    static void describe(Describe<Camera>& d);

    float fieldOfView = 60; // vertical, degrees
    float nearPlane = 0.3f; // "near" in scene files; perspective uses at least 0.01
    float farPlane = 1000;  // "far" in scene files
    bool orthographic = false;
    float orthographicSize = 5; // half the view's height in world units, when orthographic
    float depth = 0;            // drawing order among cameras, lower first
    int cullingMask = -1;       // layers this camera sees, one bit per layer
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    Vec4 viewport{0, 0, 1, 1}; // x, y, width, height, fractions of the screen
    CameraClear clear = CameraClear::Color;
    // Scenes are framed for landscape: a view narrower than this width over height opens its
    // vertical field until it shows as much across as it would at this aspect, so a phone
    // held upright still sees the whole width. 0 keeps the vertical field at every aspect.
    float minAspect = 16.0f / 9.0f;

    /// The main camera: the first enabled camera on an active object tagged "MainCamera",
    /// in the order cameras first became active (creation order for a loaded scene); null
    /// when there is none.
    static Camera* main();
    /// Every enabled camera of the current world, in the order they first became active.
    static std::vector<Camera*> allCameras();

    /// Screen size in pixels (the world's screen).
    int pixelWidth() const;
    int pixelHeight() const;
    /// The camera's part of the screen in pixels: x, y from the bottom-left, width, height.
    Vec4 pixelRect() const;
    /// Width over height of the camera's part of the screen.
    float aspect() const;
    /// Half the view's height: at depth 1 when perspective, in world units when orthographic,
    /// after `minAspect` has opened it for a narrow view.
    float viewHalfHeight() const;

    /// World point to screen pixels; z is the depth along forward (negative behind the camera).
    Vec3 worldToScreenPoint(const Vec3& world) const;
    /// Screen pixels and a depth along forward to a world point.
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    Vec3 screenToWorldPoint(float x, float y, float depth) const {
        return screenToWorldPoint({x, y, depth});
    }
    /// World point to viewport coordinates (0..1 across the screen); z as for screen points.
    Vec3 worldToViewportPoint(const Vec3& world) const;
    Vec3 viewportToWorldPoint(const Vec3& viewport) const;
    Vec3 screenToViewportPoint(const Vec3& screen) const;
    Vec3 viewportToScreenPoint(const Vec3& viewport) const;
    /// The ray from the near plane through a screen point, with a unit direction.
    Ray screenPointToRay(float x, float y) const;
    Ray screenPointToRay(const Vec3& screen) const { return screenPointToRay(screen.x, screen.y); }
    Ray viewportPointToRay(float x, float y) const;

    /// World to camera space (x right, y up, z forward), from the object's position and
    /// rotation; its scale is ignored.
    Mat4 worldToCameraMatrix() const;
    /// Camera space to clip space (x, y, z in −1..1 after the divide, −1 at the near plane),
    /// for a back end that draws.
    Mat4 projectionMatrix() const;
    /// The volume the camera sees now.
    Frustum frustum() const;
    /// Whether the camera draws objects on this layer.
    bool seesLayer(int layer) const { return (cullingMask >> (layer & 31)) & 1; }

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    /// Order among cameras, set when the camera first becomes active.
    std::uint64_t serial() const { return serial_; }

  private:
    struct Lens {
        float halfHeight = 0; // at depth 1 (perspective) or absolute (orthographic)
        float aspect = 1;
        float nearPlane = 0.3f;
        float farPlane = 1000;
        bool valid = true;
    };
    Lens lens() const;
    Vec3 cameraToViewport(const Vec3& cam) const;
    Vec3 viewportToCamera(const Vec3& viewport) const;

    std::uint64_t serial_ = 0;
};

} // namespace bf

/*
 * Converts points between world, camera, viewport and screen space, and builds the matrices, rays
 * and culling volume of one view. The lens fields pass through lens(), which limits them and
 * applies minAspect; projection, rays and frustum take their numbers from it and so agree. A world
 * point is turned into camera space, scaled to the viewport, then placed in pixels by pixelRect,
 * and the opposite functions undo those steps. An enabled camera is registered with the world's
 * RenderWorld, which main and allCameras ask.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"

namespace bf {

BF_COMPONENT(Camera)

namespace {
// Depths this close to the camera plane are pushed off it, so a point at the camera's own
// position gives large but finite screen coordinates instead of infinities.
constexpr float kMinDepth = 1e-6f;
constexpr float kMinNearPlane = 0.01f;

// Keeps the sign, so a point just behind the camera stays behind it; a depth of exactly zero
// counts as in front.
float safeDepth(float z) {
    if (std::abs(z) >= kMinDepth) return z;
    return z < 0 ? -kMinDepth : kMinDepth;
}
} // namespace

void Camera::describe(Describe<Camera>& d) {
    d.field("fieldOfView", &Camera::fieldOfView)
        .field("near", &Camera::nearPlane)
        .field("far", &Camera::farPlane)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("depth", &Camera::depth)
        .field("cullingMask", &Camera::cullingMask)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("viewport", &Camera::viewport)
        .field("clear", &Camera::clear)
        .field("minAspect", &Camera::minAspect);
}

Camera* Camera::main() {
    World* w = World::currentOrNull();
    RenderWorld* rw = w ? w->findService<RenderWorld>() : nullptr;
    return rw ? rw->mainCamera() : nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    World* w = World::currentOrNull();
    RenderWorld* rw = w ? w->findService<RenderWorld>() : nullptr;
    return rw ? rw->cameras() : std::vector<Camera*>{};
}

// A serial of 0 means none has been drawn yet. Whichever of onCreate and onEnable runs first draws
// it, and it is then kept, so switching a camera off and on does not change its place in the
// order.
void Camera::onCreate() {
    if (serial_ == 0) serial_ = world().service<RenderWorld>().nextCameraSerial();
}

void Camera::onEnable() {
    if (serial_ == 0) serial_ = world().service<RenderWorld>().nextCameraSerial();
    world().service<RenderWorld>().addCamera(*this);
}

void Camera::onDisable() {
    // Uses findService and accepts null, so disabling a camera does not depend on a RenderWorld
    // being present.
    if (RenderWorld* rw = world().findService<RenderWorld>()) rw->removeCamera(*this);
}

int Camera::pixelWidth() const {
    // At least one pixel, so a screen of size zero cannot cause a division by zero in aspect or
    // the conversions.
    return std::max(1, world().service<ScreenState>().width);
}
int Camera::pixelHeight() const {
    return std::max(1, world().service<ScreenState>().height);
}
Vec4 Camera::pixelRect() const {
    float w = float(pixelWidth()), h = float(pixelHeight());
    // Each component is clamped by itself. A viewport of (0.5, 0, 0.5, 1) on a 1920 by 1080 screen
    // gives the pixel rectangle (960, 0, 960, 1080).
    Vec4 v = glm::clamp(viewport, Vec4(0.0f), Vec4(1.0f));
    // A viewport with no area keeps one pixel, so the conversions stay finite.
    return {v.x * w, v.y * h, std::max(v.z * w, 1.0f), std::max(v.w * h, 1.0f)};
}

float Camera::aspect() const {
    Vec4 r = pixelRect();
    return r.z / r.w;
}

Camera::Lens Camera::lens() const {
    Lens l;
    l.aspect = aspect();
    l.nearPlane = nearPlane;
    l.farPlane = farPlane;
    if (orthographic) {
        l.halfHeight = orthographicSize;
        l.valid = orthographicSize > 0 && farPlane > nearPlane;
    } else {
        // A perspective camera cannot see from its own eye point: a near plane at or behind
        // it would give no depth range, so it is held at a small distance.
        l.nearPlane = std::max(nearPlane, kMinNearPlane);
        // The clamp keeps the tangent finite and positive, while valid is judged on the raw field:
        // at 180 degrees the conversions work with 179.9, but the frustum is empty.
        float fov = std::clamp(fieldOfView, 1e-3f, 179.9f);
        l.halfHeight = std::tan(glm::radians(fov) * 0.5f);
        l.valid = fieldOfView > 0 && fieldOfView < 180 && farPlane > l.nearPlane;
    }
    // On a 1080 by 1920 screen the aspect is 0.5625, so with a minAspect of 16/9 the half height
    // grows about 3.16 times. At 60 degrees it goes from 0.577 to 1.825, and the half width stays
    // 1.026, as it would be at 16/9.
    if (minAspect > 0 && l.aspect < minAspect) l.halfHeight *= minAspect / l.aspect;
    // Written as a negated test so that NaN is caught as well as zero and negative sizes.
    if (!(l.halfHeight > 0)) l.halfHeight = 1e-6f; // keeps the conversions finite
    return l;
}

float Camera::viewHalfHeight() const {
    return lens().halfHeight;
}

Vec3 Camera::cameraToViewport(const Vec3& cam) const {
    Lens l = lens();
    // In perspective the visible half height grows with depth. With a half height of 0.577, a
    // point at y 1 and depth 1.732 has a scale of 1 and lands on viewport y 1, the top edge. A
    // negative depth mirrors x and y, so callers must check z.
    float scale = orthographic ? l.halfHeight : l.halfHeight * safeDepth(cam.z);
    return {0.5f + 0.5f * cam.x / (scale * l.aspect), 0.5f + 0.5f * cam.y / scale, cam.z};
}

Vec3 Camera::viewportToCamera(const Vec3& v) const {
    Lens l = lens();
    // The depth is used as given, without safeDepth: in perspective, depth 0 leads back to the
    // camera's own position for any finite x and y.
    float scale = orthographic ? l.halfHeight : l.halfHeight * v.z;
    return {(v.x * 2 - 1) * scale * l.aspect, (v.y * 2 - 1) * scale, v.z};
}

Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // The conjugate is the inverse only for a unit quaternion, so the rotation is normalised
    // first.
    Quat inv = glm::conjugate(glm::normalize(t.rotation()));
    Mat4 m = glm::mat4_cast(inv);
    m[3] = Vec4(-(inv * t.position()), 1.0f);
    return m;
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    const Transform& t = transform();
    Vec3 cam = glm::conjugate(glm::normalize(t.rotation())) * (world - t.position());
    return cameraToViewport(cam);
}

Vec3 Camera::viewportToWorldPoint(const Vec3& viewport) const {
    const Transform& t = transform();
    return t.position() + glm::normalize(t.rotation()) * viewportToCamera(viewport);
}

Vec3 Camera::screenToViewportPoint(const Vec3& s) const {
    Vec4 r = pixelRect();
    return {(s.x - r.x) / r.z, (s.y - r.y) / r.w, s.z};
}

Vec3 Camera::viewportToScreenPoint(const Vec3& v) const {
    Vec4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

Ray Camera::viewportPointToRay(float x, float y) const {
    const Transform& t = transform();
    Quat rot = glm::normalize(t.rotation());
    Ray ray;
    // The origin lies on the near plane. In an orthographic view it moves with x and y while the
    // direction stays the same; in perspective the direction changes too.
    ray.origin = viewportToWorldPoint({x, y, lens().nearPlane});
    if (orthographic) {
        ray.direction = rot * kWorldForward;
    } else {
        // Through the point at depth 1, so a zero near plane still gives a direction.
        Vec3 dir = rot * viewportToCamera({x, y, 1.0f});
        ray.direction = glm::normalize(dir);
    }
    return ray;
}

Ray Camera::screenPointToRay(float x, float y) const {
    Vec3 v = screenToViewportPoint({x, y, 0});
    return viewportPointToRay(v.x, v.y);
}

Mat4 Camera::projectionMatrix() const {
    Lens l = lens();
    float n = l.nearPlane;
    float f = l.farPlane;
    // Equal near and far planes would divide by zero below.
    float range = (f - n) != 0 ? (f - n) : 1e-6f;
    Mat4 p(0.0f); // p[column][row]
    if (orthographic) {
        p[0][0] = 1.0f / (l.halfHeight * l.aspect);
        p[1][1] = 1.0f / l.halfHeight;
        // Maps near to -1 and far to 1: with planes at 1 and 3 the factor is 1 and the offset -2.
        p[2][2] = 2.0f / range;
        p[3][2] = -(f + n) / range;
        p[3][3] = 1.0f;
    } else {
        p[0][0] = 1.0f / (l.halfHeight * l.aspect);
        p[1][1] = 1.0f / l.halfHeight;
        // Depth is divided by w afterwards. With planes at 1 and 3 the factor is 2 and the offset
        // -3, so depth 1 gives -1 / 1 = -1 and depth 3 gives 3 / 3 = 1.
        p[2][2] = (f + n) / range;
        p[3][2] = -2.0f * f * n / range;
        p[2][3] = 1.0f; // w = depth along forward
    }
    return p;
}

Frustum Camera::frustum() const {
    Lens l = lens();
    Frustum fr;
    // An empty frustum contains and intersects nothing, so the planes can stay unset.
    if (!l.valid) {
        fr.empty = true;
        return fr;
    }
    const Transform& t = transform();
    Quat rot = glm::normalize(t.rotation());
    Vec3 p = t.position();
    Vec3 r = rot * kWorldRight;
    Vec3 u = rot * kWorldUp;
    Vec3 f = rot * kWorldForward;
    // The order is near, far, left, right, bottom, top, and the normals point into the volume, as
    // the distance tests in Frustum expect.
    fr.planes[0] = Plane::through(p + f * l.nearPlane, f);
    fr.planes[1] = Plane::through(p + f * l.farPlane, -f);
    if (orthographic) {
        float hw = l.halfHeight * l.aspect;
        float hh = l.halfHeight;
        fr.planes[2] = Plane::through(p - r * hw, r);
        fr.planes[3] = Plane::through(p + r * hw, -r);
        fr.planes[4] = Plane::through(p - u * hh, u);
        fr.planes[5] = Plane::through(p + u * hh, -u);
    } else {
        float tw = l.halfHeight * l.aspect;
        float th = l.halfHeight;
        // The side planes pass through the eye. A point on the left edge at depth z is f * z - r *
        // tw * z from it, and its dot product with r + f * tw is zero, so this normal fits the
        // edge; Plane::through brings it to unit length.
        fr.planes[2] = Plane::through(p, r + f * tw);
        fr.planes[3] = Plane::through(p, -r + f * tw);
        fr.planes[4] = Plane::through(p, u + f * th);
        fr.planes[5] = Plane::through(p, -u + f * th);
    }
    return fr;
}

} // namespace bf

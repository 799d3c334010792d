/*
 * Helpers without state of their own: ownership is read from the preferences on each call, and the
 * caller keeps the index and the camera.
 */
#include "store/StoreCarousel.h"

#include <algorithm>

#include "platform/core/Preferences.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

namespace bf::carousel {

namespace {
constexpr float kCameraDistance = 15;
constexpr float kCameraSpeed = 5;
} // namespace

std::string buyKey(int line) {
    return "BuyItem_" + std::to_string(line);
}

bool owned(int line) {
    return prefs().getInt(buyKey(line)) == 1;
}

bool step(int& index, int step, int items) {
    // Each way tests only its own end, as the arrows do.
    const bool moves = step > 0 ? index < items - 1 : index > 0;
    if (moves) index += step > 0 ? 1 : -1;
    return moves;
}

void glideCamera(const Ref<Camera>& camera, const Vec3& itemPos, const Vec3& offset) {
    if (!camera) return;
    Transform& cam = camera->object().transform();
    const Vec3 target = itemPos - kCameraDistance * cam.forward() + offset;
    // A frame of 0.02 s gives a share of 0.1, a tenth of the remaining distance. From 0.2 s up the
    // share is capped at 1, so a slow frame lands on the target instead of overshooting it.
    const float t = std::min(Time::frameTime() * kCameraSpeed, 1.0f);
    cam.setPosition(cam.position() + (target - cam.position()) * t);
}

} // namespace bf::carousel

/*
 * Computes a chase camera's pose from its own present pose and the target's, keeping no state
 * between calls.
 */
#include "cameras/ChaseStep.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace bf {

float lerpAngle(float a, float b, float t) {
    // Brings the difference into -180..180: from 350 to 10 it is -340, then 20, so t = 0.5 gives
    // 360. The result is not wrapped back.
    float delta = std::fmod(b - a, 360.0f);
    if (delta < 0) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    return a + delta * std::clamp(t, 0.0f, 1.0f);
}

void chaseStep(Transform& camera, const Transform& target, const ChaseSettings& s, float dt) {
    const Vec3 targetPosition = target.position();
    const float wantedHeading = quatToEuler(target.rotation()).y;
    const float wantedHeight = targetPosition.y + s.height;
    float heading = quatToEuler(camera.rotation()).y;
    float height = camera.position().y;
    heading = lerpAngle(heading, wantedHeading, s.rotationDamping * dt);
    // The clamp prevents overshoot on long frames; a damping of 0 keeps the camera's height.
    height += (wantedHeight - height) * std::clamp(s.heightDamping * dt, 0.0f, 1.0f);
    const Quat turn = glm::angleAxis(glm::radians(heading), kWorldUp);
    const Vec3 behind = targetPosition - turn * kWorldForward * s.distance;
    // The smoothed height replaces behind.y, so distance is measured horizontally only.
    camera.setPosition({behind.x, height, behind.z});
    camera.lookAt(targetPosition + s.lookAtOffset, kWorldUp);
}

} // namespace bf

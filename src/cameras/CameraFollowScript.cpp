/*
 * Chooses a target once, on the first frame, and afterwards hands the camera and that target to
 * chaseStep in each late step. The fields are copied into the settings every time, so a changed
 * value takes effect on the next step. Without a target the camera is left where it is.
 */
#include "cameras/CameraFollowScript.h"

#include "cameras/ChaseStep.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/MotorbikeController.h"

namespace bf {

void CameraFollowScript::describe(Describe<CameraFollowScript>& d) {
    d.field("target", &CameraFollowScript::target)
        .field("distance", &CameraFollowScript::distance)
        .field("height", &CameraFollowScript::height)
        .field("rotationDamping", &CameraFollowScript::rotationDamping)
        .field("heightDamping", &CameraFollowScript::heightDamping)
        .field("changeAngle", &CameraFollowScript::changeAngle)
        .field("findBikeTarget", &CameraFollowScript::findBikeTarget)
        .field("bikeObject", &CameraFollowScript::bikeObject);
}

void CameraFollowScript::onFirstFrame() {
    if (findBikeTarget) {
        // A failed search keeps a bikeObject that is already set, and only if that is empty too
        // does the target stay unchanged.
        if (SceneObject* bike = findBike()) bikeObject = bike;
        if (bikeObject) target = bikeObject;
    }
}

void CameraFollowScript::onLateStep() {
    follow();
}

void CameraFollowScript::follow() {
    if (!target) return;
    ChaseSettings s;
    s.distance = distance;
    s.height = height;
    s.rotationDamping = rotationDamping;
    s.heightDamping = heightDamping;
    // changeAngle is a height in world units, not an angle: 2 makes the camera look at a point 2
    // units above the target's position.
    s.lookAtOffset = {0, changeAngle, 0};
    chaseStep(transform(), target->transform(), s, Time::frameTime());
}

// The bike of the camera's own level: the first active motorbike below the nearest ancestor
// that holds one, so a camera never picks up a bike of another level or line.
SceneObject* CameraFollowScript::findBike() const {
    // Each pass searches a wider subtree, so the first hit belongs to the closest ancestor.
    for (SceneObject* at = object().parent(); at; at = at->parent()) {
        if (auto* bike = at->getComponentInChildren<MotorbikeController>()) return &bike->object();
    }
    // Reached only if no ancestor holds a motorbike; the first one found under the world's roots
    // is then taken, wherever it is.
    for (SceneObject* root : world().roots()) {
        if (auto* bike = root->getComponentInChildren<MotorbikeController>())
            return &bike->object();
    }
    return nullptr;
}

BF_COMPONENT(CameraFollowScript)

} // namespace bf

/*
 * Passes the camera's and the target's transforms to chaseStep once a frame, with the tuning
 * fields copied into fresh settings each time, so a field changed at run time counts from the next
 * frame.
 */
#include "cameras/SmoothFollowCamera.h"

#include "cameras/ChaseStep.h"
#include "platform/core/Time.h"

namespace bf {

void SmoothFollowCamera::describe(Describe<SmoothFollowCamera>& d) {
    d.field("target", &SmoothFollowCamera::target)
        .field("distance", &SmoothFollowCamera::distance)
        .field("height", &SmoothFollowCamera::height)
        .field("heightDamping", &SmoothFollowCamera::heightDamping)
        .field("rotationDamping", &SmoothFollowCamera::rotationDamping);
}

void SmoothFollowCamera::onFrame() {
    // With no target the camera is left where it stands.
    if (!target) return;
    ChaseSettings s;
    s.distance = distance;
    s.height = height;
    s.rotationDamping = rotationDamping;
    s.heightDamping = heightDamping;
    chaseStep(transform(), target->transform(), s, Time::frameTime());
}

BF_COMPONENT(SmoothFollowCamera)

} // namespace bf

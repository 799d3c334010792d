/*
 * Spins its object at a rate independent of frame rate: 90 degrees a second is 1.5 per frame at 60
 * frames.
 */
#include "ambient/RotateBehaviour.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace bf {

void RotateBehaviour::onFrame() {
    transform().rotate(RotationAmount * Time::frameTime());
}

BF_COMPONENT(RotateBehaviour)

} // namespace bf

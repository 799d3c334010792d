/*
 * Aims its object at a target each frame, leaving the rotation alone without one.
 */
#include "ambient/LookAtBehaviour.h"

namespace bf {

void LookAtBehaviour::onFrame() {
    if (Target) transform().lookAt(Target->transform().position());
}

BF_COMPONENT(LookAtBehaviour)

} // namespace bf

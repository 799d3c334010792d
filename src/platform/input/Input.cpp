/*
 * Finds the current world's InputService, which is made on first use.
 */
#include "platform/input/Input.h"

#include "platform/core/World.h"

namespace bf {

InputService& Input::service() {
    return world().service<InputService>();
}

} // namespace bf

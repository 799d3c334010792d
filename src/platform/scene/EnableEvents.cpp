#include "platform/scene/EnableEvents.h"

namespace bf {

BF_COMPONENT(EnableEvents)

} // namespace bf

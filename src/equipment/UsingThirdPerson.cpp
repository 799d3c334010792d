#include "equipment/UsingThirdPerson.h"

namespace bf {

BF_COMPONENT(UsingThirdPerson)

} // namespace bf

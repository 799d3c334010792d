/*
 * Registers Probe by name with the type registry.
 */
#include "Probe.h"

namespace bf::test {
BF_COMPONENT(Probe)
}

#include "UiTestSupport.h"

namespace bf::test {
BF_COMPONENT(UiProbe)
} // namespace bf::test

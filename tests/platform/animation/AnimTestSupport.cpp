/*
 * Registers TestGroup, TestClearFade and the group-alpha target at static initialisation, before a
 * World fixes the registries.
 */
#include "AnimTestSupport.h"

#include "platform/animation/AnimationProperties.h"

namespace bf::test {

BF_COMPONENT(TestGroup)
BF_STATE_LISTENER(TestClearFade)

namespace {
[[maybe_unused]] const bool registeredGroup =
    (AnimationProperties::registerGroupAlphaTarget("TestGroup"), true);
}

} // namespace bf::test

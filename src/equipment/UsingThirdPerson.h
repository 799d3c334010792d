#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// A marker a scene may put on a third-person character; it has no data and no behaviour.
class UsingThirdPerson : public Component {
  public:
    static void describe(Describe<UsingThirdPerson>&) {}
};

} // namespace bf

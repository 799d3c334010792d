#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// Records consent to personalised ads without asking: on its first frame it writes
/// "ConsentSet" = 1 and starts the ad adapter. It shows nothing and leaves "ConsentPanel".
class NewBehaviourScript : public Component {
  public:
    void onFirstFrame() override;
};

} // namespace bf

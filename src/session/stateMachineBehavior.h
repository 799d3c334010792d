#pragma once
#include "platform/animation/StateListener.h"

namespace bf {

/// On the fade's animation state: clears "IsFade" when the state is left, so the next
/// request plays the fade again.
class stateMachineBehavior : public StateListener {
  public:
    void onStateLeave(AnimationController& controller) override;
};

} // namespace bf

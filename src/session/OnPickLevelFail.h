#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// A trigger volume that fails the level the first time a collider tagged "Pick" or "Body"
/// enters it.
class OnPickLevelFail : public Component {
  public:
    static void describe(Describe<OnPickLevelFail>&) {}
    void onTriggerEnter(Collider& other) override;

  private:
    bool IsOnce = false;
};

} // namespace bf

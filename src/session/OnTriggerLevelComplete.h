#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// A trigger volume that drops the hook's load the first time a collider tagged "Pick" or
/// "Body" enters it.
class OnTriggerLevelComplete : public Component {
  public:
    static void describe(Describe<OnTriggerLevelComplete>&) {}
    void onTriggerEnter(Collider& other) override;

  private:
    bool IsOnce = false;
};

} // namespace bf

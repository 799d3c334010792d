#pragma once
#include "frontend/OutboundLinks.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// The advertising-consent question shown once on first use: `panel` shows on the first
/// frame while "ConsentPanel" reads 0; either answer stores it ("ConsentSet" 1 or 0,
/// "ConsentPanel" 1) and starts the ad adapter. The learn-how button opens the consent
/// privacy page of `Links`.
class Experience : public Component {
  public:
    static void describe(Describe<Experience>& d);

    Ref<SceneObject> panel;
    OutboundLinks Links;

    void onFirstFrame() override;
    /// Shows the panel while the question has not been answered.
    void experience();
    /// Agrees to personalised ads.
    void I_Agree();
    /// Declines personalised ads.
    void Not_Agree();
    /// Opens the consent privacy page; the panel stays up.
    void LearnHow();
};

} // namespace bf

#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bf {

/// A consent question with a privacy text beside it, shown on the first frame while no
/// answer is stored under "ConsentSet"; with an answer stored it starts the ad adapter and
/// hides the question. Either answer stores "ConsentSet" (1 or 0) and starts the adapter.
class ConcentAndPolicy : public Component {
  public:
    static void describe(Describe<ConcentAndPolicy>& d);

    Ref<SceneObject> consentPanel;
    Ref<SceneObject> privacyPanel;

    void onFirstFrame() override;
    /// Agrees to personalised ads.
    void Accept();
    /// Declines personalised ads.
    void Decline();
    /// Shows the privacy text.
    void ShowPrivacy();
    /// Hides the privacy text.
    void PrivacyOkay();
};

} // namespace bf

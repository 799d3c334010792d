/*
 * Asks for ad consent and starts the ad adapter once an answer exists. onFirstFrame either opens
 * the question, leaving the start to Accept or Decline, or starts the adapter directly. The
 * privacy text opens and closes without touching the stored answer.
 */
#include "frontend/ConcentAndPolicy.h"

#include "ads/MobAdsNetwork.h"
#include "progress/SavedProgress.h"

namespace bf {

namespace {
void setActive(const Ref<SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}
void initializeAds() {
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->InitializeAds();
}
} // namespace

void ConcentAndPolicy::describe(Describe<ConcentAndPolicy>& d) {
    d.field("consentPanel", &ConcentAndPolicy::consentPanel)
        .field("privacyPanel", &ConcentAndPolicy::privacyPanel);
    d.op("Accept", &ConcentAndPolicy::Accept)
        .op("Decline", &ConcentAndPolicy::Decline)
        .op("ShowPrivacy", &ConcentAndPolicy::ShowPrivacy)
        .op("PrivacyOkay", &ConcentAndPolicy::PrivacyOkay);
}

void ConcentAndPolicy::onFirstFrame() {
    // Tests whether an answer is stored, not which one: a declined 0 counts too, so the question
    // does not return.
    if (!SavedProgress().hasConsentSet()) {
        setActive(consentPanel, true);
        return;
    }
    initializeAds();
    setActive(consentPanel, false);
}

void ConcentAndPolicy::Accept() {
    // Stored before the adapter starts, so the answer is already in place by then.
    SavedProgress().setConsentSet(1);
    setActive(consentPanel, false);
    initializeAds();
}

void ConcentAndPolicy::Decline() {
    SavedProgress().setConsentSet(0);
    setActive(consentPanel, false);
    initializeAds();
}

void ConcentAndPolicy::ShowPrivacy() {
    setActive(privacyPanel, true);
}

void ConcentAndPolicy::PrivacyOkay() {
    setActive(privacyPanel, false);
}

BF_COMPONENT(ConcentAndPolicy)

} // namespace bf

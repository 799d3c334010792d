/*
 * Shows a consent panel until it is answered, then hands the answer to saved progress and starts
 * the ad adapter. ConsentPanel alone decides whether the panel shows; ConsentSet holds the answer
 * itself. Without a button press this component does not start the adapter.
 */
#include "frontend/Experience.h"

#include "ads/MobAdsNetwork.h"
#include "platform/app/Application.h"
#include "progress/SavedProgress.h"

namespace bf {

void Experience::describe(Describe<Experience>& d) {
    d.field("panel", &Experience::panel).field("Links", &Experience::Links);
    d.op("experience", &Experience::experience)
        .op("I_Agree", &Experience::I_Agree)
        .op("Not_Agree", &Experience::Not_Agree)
        .op("LearnHow", &Experience::LearnHow);
}

void Experience::onFirstFrame() {
    experience();
}

void Experience::experience() {
    // Shows the panel but does not hide it: with an answer stored, the panel keeps the state the
    // scene gave it.
    if (SavedProgress().consentPanel() == 0 && panel) panel->setActive(true);
}

void Experience::I_Agree() {
    if (panel) panel->setActive(false);
    SavedProgress progress;
    progress.setConsentSet(1);
    progress.setConsentPanel(1);
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->InitializeAds();
}

void Experience::Not_Agree() {
    SavedProgress progress;
    progress.setConsentSet(0);
    progress.setConsentPanel(1);
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->InitializeAds();
    if (panel) panel->setActive(false);
}

void Experience::LearnHow() {
    Links.open(&OutboundLinks::Addresses::consentPrivacy);
}

BF_COMPONENT(Experience)

} // namespace bf

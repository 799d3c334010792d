/*
 * Implements the plain parts of the ad interface: building and reading request data, and dropping
 * an ad object's handlers.
 */
#include "platform/ads/AdSdk.h"

namespace bf {

// The result points into `extras`, so it must not outlive the request or that entry; null means
// the key is absent.
const std::string* AdRequest::extra(std::string_view key) const {
    auto it = extras.find(std::string(key));
    return it == extras.end() ? nullptr : &it->second;
}

AdRequestBuilder& AdRequestBuilder::addKeyword(std::string keyword) {
    request_.keywords.push_back(std::move(keyword));
    return *this;
}

AdRequestBuilder& AdRequestBuilder::addExtra(std::string key, std::string value) {
    // A repeated key replaces the earlier value, whereas repeated keywords are all kept.
    request_.extras[std::move(key)] = std::move(value);
    return *this;
}

void BannerView::detachAllHandlers() {
    loaded.detachAll();
    failedToLoad.detachAll();
    opening.detachAll();
    closed.detachAll();
    leftApplication.detachAll();
}

void InterstitialAd::detachAllHandlers() {
    loaded.detachAll();
    failedToLoad.detachAll();
    opening.detachAll();
    closed.detachAll();
    leftApplication.detachAll();
}

void RewardedAd::detachAllHandlers() {
    loaded.detachAll();
    failedToLoad.detachAll();
    opening.detachAll();
    failedToShow.detachAll();
    earnedReward.detachAll();
    closed.detachAll();
}

} // namespace bf

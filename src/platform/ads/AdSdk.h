#pragma once
// What the game sees of a mobile ad SDK with mediation: initialisation, a consent flag for
// the mediated network, ad requests, and the three kinds of ad with their events. An SDK
// behind this interface (the simulated one, or a device's) queues every event and hands it
// over in deliverEvents(), which the engine calls on the main thread at the start of a frame:
// no handler ever runs inside the call that caused its event.
//
// Ad objects are owned jointly by the SDK and whoever holds them; replacing a held object
// does not destroy the old one (call destroy() for that, where the kind has it).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdEvent.h"

namespace bf {

/// Keywords and extras sent with one load.
struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;

    /// The extra under key, or null.
    const std::string* extra(std::string_view key) const;
    friend bool operator==(const AdRequest&, const AdRequest&) = default;
};

/// Builds an AdRequest: AdRequestBuilder().addKeyword("game").addExtra("npa", "1").build().
class AdRequestBuilder {
  public:
    AdRequestBuilder& addKeyword(std::string keyword);
    /// Adds (or replaces) one extra.
    AdRequestBuilder& addExtra(std::string key, std::string value);
    /// The request as built so far.
    AdRequest build() const { return request_; }

  private:
    AdRequest request_;
};

/// A banner size in device-independent pixels; width -1 is the full screen width, height 0
/// lets the SDK choose.
struct AdSize {
    int width = 320;
    int height = 50;
    /// Full screen width, the height chosen by the SDK for the device.
    static AdSize smartBanner() { return {-1, 0}; }
    /// The standard 320 x 50 banner.
    static AdSize banner() { return {320, 50}; }
    friend bool operator==(AdSize, AdSize) = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

/// Why a load or a show failed, with the SDK's message text.
struct AdError {
    int code = 0;
    std::string message;
};

/// What the user earned by watching a rewarded ad to the end.
struct AdReward {
    std::string type;
    double amount = 0;
};

/// Handed to the initialisation callback: each network the SDK mediates, and whether it
/// is ready.
struct AdInitStatus {
    std::map<std::string, bool> networks;
};

/// A banner view: loaded with a request, then shown or hidden; destroy() releases it (no
/// more events).
class BannerView {
  public:
    virtual ~BannerView() = default;
    /// Asks for an ad; loaded or failedToLoad follows.
    virtual void load(const AdRequest& request) = 0;
    /// Makes the banner visible (once it has loaded).
    virtual void show() = 0;
    /// Makes the banner invisible; it stays loaded.
    virtual void hide() = 0;
    /// Releases the banner: it disappears and raises no more events.
    virtual void destroy() = 0;
    /// Detaches the handlers of every event below.
    void detachAllHandlers();

    AdEvent<> loaded;
    AdEvent<AdError> failedToLoad;
    AdEvent<> opening;         // the user opened the ad's page
    AdEvent<> closed;          // the user came back from it
    AdEvent<> leftApplication; // the ad sent the user to another application
};

/// A full-screen ad shown at a break; once shown it cannot be shown again.
class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    /// Asks for an ad; loaded or failedToLoad follows.
    virtual void load(const AdRequest& request) = 0;
    /// True only when a loaded ad can be shown.
    virtual bool isLoaded() const = 0;
    /// Shows the ad when it is loaded; otherwise nothing happens.
    virtual void show() = 0;
    /// Releases the ad: it raises no more events.
    virtual void destroy() = 0;
    /// Detaches the handlers of every event below.
    void detachAllHandlers();

    AdEvent<> loaded;
    AdEvent<AdError> failedToLoad;
    AdEvent<> opening;
    AdEvent<> closed; // the user dismissed it; raised once per show
    AdEvent<> leftApplication;
};

/// A video the user may watch to the end for a reward; once shown it cannot be shown again.
class RewardedAd {
  public:
    virtual ~RewardedAd() = default;
    /// Asks for an ad; loaded or failedToLoad follows.
    virtual void load(const AdRequest& request) = 0;
    /// True only when a loaded video can be shown.
    virtual bool isLoaded() const = 0;
    /// Shows the video; failedToShow follows when it cannot be shown.
    virtual void show() = 0;
    /// Detaches the handlers of every event below.
    void detachAllHandlers();

    AdEvent<> loaded;
    AdEvent<AdError> failedToLoad;
    AdEvent<> opening;
    AdEvent<AdError> failedToShow;
    AdEvent<AdReward> earnedReward; // raised before closed
    AdEvent<> closed;
};

class AdSdk {
  public:
    virtual ~AdSdk() = default;
    /// Starts the SDK; onComplete runs (later, on the main thread) once it has finished. Each
    /// call asks again and gets its own completion.
    virtual void initialize(std::function<void(const AdInitStatus&)> onComplete) = 0;
    /// Whether the app's own loop pauses while a full-screen ad is up (iOS).
    virtual void setPauseOnBackground(bool pause) = 0;
    /// The consent flag handed to the mediated second network.
    virtual void setMediationConsent(bool consent) = 0;
    /// A new banner view for an ad unit, of a size, at a place on the screen.
    virtual std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size,
                                                     AdPosition position) = 0;
    /// A new interstitial for an ad unit, not loaded yet.
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) = 0;
    /// A new rewarded ad for an ad unit, not loaded yet.
    virtual std::shared_ptr<RewardedAd> createRewardedAd(const std::string& unitId) = 0;
    /// Engine use, once a frame on the main thread: raises the events that are due, in the
    /// order they arose. Events caused by those handlers wait for a later frame.
    virtual void deliverEvents() = 0;
};

/// The current world's ad SDK (the simulated one unless a back end installed another).
AdSdk& adSdk();

} // namespace bf

#pragma once
// A stand-in for the ad SDK, for headless runs, tests and the desktop. Loads succeed or fail
// by the settings in force when load() is called (fill, network reachability); their
// results, the initialisation completion and every show's events arrive at least one frame
// later (the load latency, in frames and real seconds). Shown ads open in the next frame.
// By default the simulated user closes them a few frames later, watching a rewarded video
// to the end (the reward before the close) or not, as set. With the player closing them
// (the desktop's overlay) a full-screen ad stays up until closeAdOnScreen(); a rewarded
// video earns its reward only when it has run its full length in real time by then. Every
// call that matters is recorded for tests.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdSdk.h"

namespace bf {

enum class AdKind { Banner, Interstitial, Rewarded };

class SimulatedAdSdk final : public AdSdk {
  public:
    /// One load() call.
    struct LoadRecord {
        AdKind kind = AdKind::Banner;
        std::string unitId;
        AdRequest request;
        std::optional<bool> consent; // the mediation consent flag at the time, if ever set
        std::int64_t frame = 0;
    };
    /// The full-screen ad up now, waiting for the player to close it.
    struct OnScreen {
        AdKind kind = AdKind::Interstitial;
        std::string unitId;
        double shownAt = 0; // the world's real time when it was shown
    };
    /// One show() that put an ad on screen.
    struct ShowRecord {
        AdKind kind = AdKind::Banner;
        std::string unitId;
        std::int64_t frame = 0;
    };

    SimulatedAdSdk();
    ~SimulatedAdSdk() override;

    void initialize(std::function<void(const AdInitStatus&)> onComplete) override;
    void setPauseOnBackground(bool pause) override;
    void setMediationConsent(bool consent) override;
    std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size,
                                             AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;
    std::shared_ptr<RewardedAd> createRewardedAd(const std::string& unitId) override;
    void deliverEvents() override;

    // ---- settings ----
    /// Whether the next loads find an ad (scripts: "ads fill" / "ads nofill").
    void setFill(bool fill);
    /// Whether loads find an ad now.
    bool fill() const;
    /// Whether the network is reachable for the next loads (scripts: "network on" / "network
    /// off"); true by default. Unreachable loads fail with a network error.
    void setNetworkReachable(bool reachable);
    bool networkReachable() const;
    /// Frames from a call to its result (at least 1, the default).
    void setLatencyFrames(int frames);
    /// Real seconds from a call to its result, on top of the frames (0 by default).
    void setLatencySeconds(double seconds);
    /// Whether the user watches rewarded videos to the end (scripts: "ads reward" /
    /// "ads noreward"); true by default.
    void setUserWatchesToEnd(bool watches);
    /// Whether the next rewarded video is watched to the end.
    bool userWatchesToEnd() const;
    /// Frames a shown full-screen ad stays up before the user closes it (at least 1).
    void setShowFrames(int frames);
    /// Whether the player closes shown full-screen ads (scripts: "ads overlay"; the desktop)
    /// instead of the simulated user; false by default.
    void setPlayerCloses(bool on);
    bool playerCloses() const;
    /// Real seconds a rewarded video runs before closing it earns the reward (5 by default).
    void setRewardSeconds(double seconds);
    double rewardSeconds() const;
    /// The player closes the full-screen ad on screen: its closed event follows at the next
    /// frame, the reward first when it is a rewarded video that has run its full length.
    /// False when no ad waits for the player.
    bool closeAdOnScreen();

    // ---- what happened ----
    /// How many times initialize() has been called.
    int initializeCount() const;
    /// Every load() call, in order.
    const std::vector<LoadRecord>& loads() const;
    /// Every show() that put an ad on screen, in order.
    const std::vector<ShowRecord>& shows() const;
    /// The last consent flag given to the mediated network, if any.
    std::optional<bool> mediationConsent() const;
    /// Every consent flag given, in order.
    const std::vector<bool>& consentHistory() const;
    /// The pause-on-background option as last set.
    bool pauseOnBackground() const;
    /// Whether some banner that is not destroyed is loaded and shown.
    bool bannerShowing() const;
    /// The full-screen ad waiting for the player to close it, if any.
    std::optional<OnScreen> adOnScreen() const;
    /// Real seconds left before the rewarded video on screen earns its reward; 0 when it has,
    /// or when no rewarded video is up.
    double rewardSecondsLeft() const;
    /// Events queued and not yet delivered.
    std::size_t pendingEvents() const;
    /// The user taps the showing banner: opening and leaving the application follow, then
    /// closed when they come back. False when no banner is showing.
    bool tapBanner();

    struct Core;

  private:
    std::shared_ptr<Core> core_;
};

} // namespace bf

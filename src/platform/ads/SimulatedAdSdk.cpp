/*
 * Plays an ad SDK without any network: the SDK object and its ads share one Core, which holds the
 * settings, the records and a single queue of closures. The SDK owns Core and the ads point to it
 * weakly, so an ad that outlives the SDK ignores load() and show(). A load, or the show of a
 * full-screen ad, reads the settings at once and posts closures that keep the ad alive and raise
 * its events on delivery. When the player closes ads, the closing events wait in Core until
 * closeAdOnScreen() posts them.
 */
#include "platform/ads/SimulatedAdSdk.h"

#include <algorithm>

#include "platform/core/Time.h"

// Every outcome is decided when the call is made and queued with the frame (and real time)
// at which it is due; deliverEvents() takes out what is due first and only then runs it, so
// whatever its handlers ask for is queued behind and waits for a later frame.

namespace bf {

namespace {
constexpr double kTimeSlack = 1e-6; // frame lengths are summed floats; 30 x 1/60 must reach 0.5
constexpr int kCodeNotReady = 1;
constexpr int kCodeNetwork = 2;
constexpr int kCodeNoFill = 3;
// Declared early because Core keeps weak pointers to banners, while the body of SimBanner needs
// Core to be complete.
class SimBanner;
using ShowRecord = SimulatedAdSdk::ShowRecord;
using LoadRecord = SimulatedAdSdk::LoadRecord;
} // namespace

// Held through a shared pointer so that ads can watch it weakly. Nothing here takes a lock, so
// every call has to come from the same thread.
struct SimulatedAdSdk::Core {
    // Both limits must be reached before fire runs. With latencyFrames 3 and latencySeconds 0.5, a
    // load at frame 10 and time 2.0 gets its result from frame 13 on, but not before time 2.5.
    struct Pending {
        std::int64_t dueFrame;
        double dueTime;
        std::function<void()> fire;
    };

    /// Queues `fire` for `frames` frames (at least one) and `seconds` real seconds from now.
    void post(int frames, double seconds, std::function<void()> fire) {
        // deliver() compares due frames with <=, so without the minimum of one an event posted
        // before delivery could fire in the very frame that caused it.
        queue.push_back(Pending{Time::frameCount() + std::max(1, frames),
                                Time::realTime() + seconds, std::move(fire)});
    }
    // Takes the latency in force now; changing it later does not move events that are already
    // queued.
    void postAfterLatency(std::function<void()> fire) {
        post(latencyFrames, latencySeconds, std::move(fire));
    }
    /// Records a load and decides how it ends: an error, or none for a filled load.
    std::optional<AdError> load(AdKind kind, const std::string& unit, const AdRequest& request) {
        // Recorded before the outcome is decided, so failed loads are listed too. The network is
        // checked first: unreachable and without fill, a load fails with the network error.
        loads.push_back(LoadRecord{kind, unit, request, consent, Time::frameCount()});
        if (!networkReachable) return AdError{kCodeNetwork, "Network error"};
        if (!fill) return AdError{kCodeNoFill, "No fill"};
        return std::nullopt;
    }
    // Keeps posting order among the events that are due together. Rewarded ads rely on this to
    // raise the reward before the close.
    void deliver() {
        const std::int64_t frame = Time::frameCount();
        const double now = Time::realTime();
        std::vector<Pending> due;
        std::vector<Pending> later;
        for (Pending& p : queue) {
            const bool ready = p.dueFrame <= frame && now + kTimeSlack >= p.dueTime;
            (ready ? due : later).push_back(std::move(p));
        }
        // The queue must be replaced before anything fires: handlers post new events into it,
        // which would invalidate a loop still running over it.
        queue = std::move(later);
        for (Pending& p : due)
            p.fire();
    }

    std::vector<Pending> queue;
    bool fill = true;
    bool networkReachable = true;
    int latencyFrames = 1;
    double latencySeconds = 0;
    bool watches = true;
    int showFrames = 1;
    bool playerCloses = false;
    double rewardSeconds = 5;
    // The ad the player has to close, and what closing it raises (earned: ran its length).
    std::optional<SimulatedAdSdk::OnScreen> onScreen;
    // Set and cleared together with onScreen. It holds the ad alive while the ad waits to be
    // closed, even if the game has let go of it.
    std::function<void(bool earned)> closeOnScreen;

    /// Puts a full-screen ad up for the player; false when another one is up already.
    bool putOnScreen(AdKind kind, const std::string& unit, std::function<void(bool)> close) {
        // Refuses instead of replacing: overwriting closeOnScreen would lose the first ad's closed
        // event.
        if (onScreen) return false;
        onScreen = SimulatedAdSdk::OnScreen{kind, unit, Time::realTime()};
        closeOnScreen = std::move(close);
        return true;
    }

    int initializeCount = 0;
    // Empty until a flag is first given, which differs from false: initialize() looks only at
    // whether there is a value.
    std::optional<bool> consent;
    std::vector<bool> consents;
    bool pauseOnBackground = false;
    std::vector<LoadRecord> loads;
    std::vector<ShowRecord> shows;
    // Weak, so that this list does not keep alive a banner its holder has dropped.
    std::vector<std::weak_ptr<SimBanner>> banners;
};

namespace {

using Core = SimulatedAdSdk::Core;

// Has to be owned by a shared_ptr, as the two full-screen kinds below do, because
// shared_from_this() throws otherwise.
class SimBanner final : public BannerView, public std::enable_shared_from_this<SimBanner> {
  public:
    SimBanner(std::weak_ptr<Core> core, std::string unit)
        : core_(std::move(core)), unit_(std::move(unit)) {}

    void load(const AdRequest& request) override {
        auto core = core_.lock();
        if (!core || destroyed_) return;
        // A reload takes the banner out of showing() until its result arrives. visible_ is left
        // alone, so the banner comes back without another show().
        loaded_ = false;
        const std::optional<AdError> error = core->load(AdKind::Banner, unit_, request);
        core->postAfterLatency([self = shared_from_this(), error] {
            // destroy() may have been called between the load and its result, so the check belongs
            // here, at delivery.
            if (self->destroyed_) return;
            // Updated before the event is raised, so that a handler already sees the new state.
            self->loaded_ = !error;
            if (error) {
                self->failedToLoad.raise(*error);
            } else {
                self->loaded.raise();
            }
        });
    }
    void show() override {
        // Remembered even before the load has finished; showing() turns true once both have
        // happened.
        if (!destroyed_) visible_ = true;
    }
    void hide() override { visible_ = false; }
    void destroy() override {
        destroyed_ = true;
        visible_ = false;
    }
    bool showing() const { return !destroyed_ && visible_ && loaded_; }
    bool tap(Core& core) {
        if (!showing()) return false;
        auto self = shared_from_this();
        // Builds a closure for one event, given as a pointer to member. Each closure checks
        // destroyed_ when it fires, so destroying the banner in the opening handler also silences
        // the two events after it.
        auto raise = [self](AdEvent<> BannerView::*event) {
            return [self, event] {
                if (!self->destroyed_) (self.get()->*event).raise();
            };
        };
        // Tapped at frame 10 with showFrames 1, the banner raises opening and then leftApplication
        // at frame 11, and closed at frame 12.
        core.post(1, 0, raise(&BannerView::opening));
        core.post(1, 0, raise(&BannerView::leftApplication));
        core.post(1 + core.showFrames, 0, raise(&BannerView::closed));
        return true;
    }

  private:
    std::weak_ptr<Core> core_;
    std::string unit_;
    bool loaded_ = false;
    bool visible_ = false;
    bool destroyed_ = false;
};

class SimInterstitial final : public InterstitialAd,
                              public std::enable_shared_from_this<SimInterstitial> {
  public:
    SimInterstitial(std::weak_ptr<Core> core, std::string unit)
        : core_(std::move(core)), unit_(std::move(unit)) {}

    void load(const AdRequest& request) override {
        auto core = core_.lock();
        if (!core || destroyed_) return;
        loaded_ = false;
        const std::optional<AdError> error = core->load(AdKind::Interstitial, unit_, request);
        core->postAfterLatency([self = shared_from_this(), error] {
            if (self->destroyed_) return;
            // A second load may still be under way when the ad is shown; its late result must not
            // make a used ad showable again.
            self->loaded_ = !error && !self->shown_;
            if (error) {
                self->failedToLoad.raise(*error);
            } else {
                self->loaded.raise();
            }
        });
    }
    bool isLoaded() const override { return loaded_ && !destroyed_; }
    void show() override {
        auto core = core_.lock();
        if (!core || !isLoaded()) return;
        auto self = shared_from_this();
        auto close = [self] {
            if (!self->destroyed_) self->closed.raise();
        };
        if (core->playerCloses) {
            // One full-screen ad at a time: this one stays loaded for a later show.
            std::weak_ptr<Core> weak = core;
            // This closure is stored inside Core, so capturing a strong pointer to Core would form
            // a cycle and keep both alive.
            if (!core->putOnScreen(AdKind::Interstitial, unit_, [weak, close](bool) {
                    if (auto c = weak.lock()) c->post(1, 0, close);
                }))
                return;
        } else {
            // Queued ahead of opening but due at least one frame after it, since showFrames is
            // never below 1.
            core->post(1 + core->showFrames, 0, close);
        }
        // Reached only when the ad really went up, so a refused show leaves no record and does not
        // use up the ad.
        loaded_ = false;
        shown_ = true;
        core->shows.push_back(ShowRecord{AdKind::Interstitial, unit_, Time::frameCount()});
        core->post(1, 0, [self] {
            if (!self->destroyed_) self->opening.raise();
        });
    }
    void destroy() override {
        destroyed_ = true;
        loaded_ = false;
    }

  private:
    std::weak_ptr<Core> core_;
    std::string unit_;
    bool loaded_ = false;
    bool shown_ = false;
    bool destroyed_ = false;
};

class SimRewarded final : public RewardedAd, public std::enable_shared_from_this<SimRewarded> {
  public:
    SimRewarded(std::weak_ptr<Core> core, std::string unit)
        : core_(std::move(core)), unit_(std::move(unit)) {}

    void load(const AdRequest& request) override {
        auto core = core_.lock();
        if (!core) return;
        loaded_ = false;
        const std::optional<AdError> error = core->load(AdKind::Rewarded, unit_, request);
        core->postAfterLatency([self = shared_from_this(), error] {
            self->loaded_ = !error && !self->shown_;
            if (error) {
                self->failedToLoad.raise(*error);
            } else {
                self->loaded.raise();
            }
        });
    }
    bool isLoaded() const override { return loaded_; }
    void show() override {
        auto core = core_.lock();
        if (!core) return;
        auto self = shared_from_this();
        // An interstitial ignores a show it cannot carry out; here the caller gets failedToShow in
        // a later frame, with a text that tells a used ad from one not loaded.
        if (!loaded_) {
            const AdError error{kCodeNotReady,
                                shown_ ? "The ad has already been shown" : "The ad is not ready"};
            core->post(1, 0, [self, error] { self->failedToShow.raise(error); });
            return;
        }
        auto reward = [self] { self->earnedReward.raise(AdReward{"Reward", 1}); };
        auto close = [self] { self->closed.raise(); };
        if (core->playerCloses) {
            std::weak_ptr<Core> weak = core;
            const bool up =
                core->putOnScreen(AdKind::Rewarded, unit_, [weak, reward, close](bool earned) {
                    auto c = weak.lock();
                    if (!c) return;
                    // Posted before the close with the same due frame, which puts the reward
                    // first.
                    if (earned) c->post(1, 0, reward);
                    c->post(1, 0, close);
                });
            // loaded_ stays true on this path, so the same video can be shown once the other ad is
            // closed.
            if (!up) {
                const AdError error{kCodeNotReady, "Another ad is showing"};
                core->post(1, 0, [self, error] { self->failedToShow.raise(error); });
                return;
            }
        } else {
            // watches is read at the moment of showing; changing it while the video is up has no
            // effect on this reward.
            if (core->watches) core->post(1 + core->showFrames, 0, reward);
            core->post(1 + core->showFrames, 0, close);
        }
        loaded_ = false;
        shown_ = true;
        core->shows.push_back(ShowRecord{AdKind::Rewarded, unit_, Time::frameCount()});
        core->post(1, 0, [self] { self->opening.raise(); });
    }

  private:
    std::weak_ptr<Core> core_;
    std::string unit_;
    bool loaded_ = false;
    bool shown_ = false;
};

} // namespace

SimulatedAdSdk::SimulatedAdSdk() : core_(std::make_shared<Core>()) {}
SimulatedAdSdk::~SimulatedAdSdk() = default;

void SimulatedAdSdk::initialize(std::function<void(const AdInitStatus&)> onComplete) {
    ++core_->initializeCount;
    AdInitStatus status;
    status.networks["main"] = true;
    // Fixed at the time of the call: consent given after initialize(), even before its completion
    // runs, does not change this status. Consent of false counts as ready too.
    status.networks["mediated"] = core_->consent.has_value();
    core_->postAfterLatency([done = std::move(onComplete), status] {
        // An empty callback is accepted, but its entry still passes through the queue and counts
        // in pendingEvents().
        if (done) done(status);
    });
}

void SimulatedAdSdk::setPauseOnBackground(bool pause) {
    core_->pauseOnBackground = pause;
}

void SimulatedAdSdk::setMediationConsent(bool consent) {
    core_->consent = consent;
    core_->consents.push_back(consent);
}

std::shared_ptr<BannerView> SimulatedAdSdk::createBanner(const std::string& unitId, AdSize,
                                                         AdPosition) {
    auto banner = std::make_shared<SimBanner>(core_, unitId);
    // Dropped banners are cleared out here, so the list does not grow with every banner ever
    // created.
    std::erase_if(core_->banners, [](const std::weak_ptr<SimBanner>& b) { return b.expired(); });
    core_->banners.push_back(banner);
    return banner;
}

std::shared_ptr<InterstitialAd> SimulatedAdSdk::createInterstitial(const std::string& unitId) {
    return std::make_shared<SimInterstitial>(core_, unitId);
}

std::shared_ptr<RewardedAd> SimulatedAdSdk::createRewardedAd(const std::string& unitId) {
    return std::make_shared<SimRewarded>(core_, unitId);
}

void SimulatedAdSdk::deliverEvents() {
    std::shared_ptr<Core> keep = core_; // a handler could replace the SDK mid-delivery
    keep->deliver();
}

void SimulatedAdSdk::setFill(bool fill) {
    core_->fill = fill;
}
bool SimulatedAdSdk::fill() const {
    return core_->fill;
}
void SimulatedAdSdk::setNetworkReachable(bool reachable) {
    core_->networkReachable = reachable;
}
bool SimulatedAdSdk::networkReachable() const {
    return core_->networkReachable;
}
void SimulatedAdSdk::setLatencyFrames(int frames) {
    core_->latencyFrames = std::max(1, frames);
}
void SimulatedAdSdk::setLatencySeconds(double seconds) {
    // Written so that NaN also ends up as 0, since it fails the comparison.
    core_->latencySeconds = seconds > 0 ? seconds : 0;
}
void SimulatedAdSdk::setUserWatchesToEnd(bool watches) {
    core_->watches = watches;
}
bool SimulatedAdSdk::userWatchesToEnd() const {
    return core_->watches;
}
void SimulatedAdSdk::setShowFrames(int frames) {
    core_->showFrames = std::max(1, frames);
}

// Affects later shows only: an ad already waiting for the player still needs closeAdOnScreen().
void SimulatedAdSdk::setPlayerCloses(bool on) {
    core_->playerCloses = on;
}
bool SimulatedAdSdk::playerCloses() const {
    return core_->playerCloses;
}
void SimulatedAdSdk::setRewardSeconds(double seconds) {
    core_->rewardSeconds = seconds > 0 ? seconds : 0;
}
double SimulatedAdSdk::rewardSeconds() const {
    return core_->rewardSeconds;
}

bool SimulatedAdSdk::closeAdOnScreen() {
    if (!core_->onScreen) return false;
    // Has to be worked out before onScreen is reset, because rewardSecondsLeft() returns 0 when
    // nothing is up.
    const bool earned = core_->onScreen->kind == AdKind::Rewarded && rewardSecondsLeft() <= 0;
    auto close = std::move(core_->closeOnScreen);
    core_->onScreen.reset();
    // A moved-from std::function is in an unspecified state, so it is emptied explicitly.
    core_->closeOnScreen = nullptr;
    if (close) close(earned);
    return true;
}

std::optional<SimulatedAdSdk::OnScreen> SimulatedAdSdk::adOnScreen() const {
    return core_->onScreen;
}

double SimulatedAdSdk::rewardSecondsLeft() const {
    const auto& up = core_->onScreen;
    if (!up || up->kind != AdKind::Rewarded) return 0;
    // Shown at 10 with rewardSeconds 5, the video has 1 second left at 14 and none at 15. The
    // setting is read on each call, so changing it also affects a video already up.
    const double left = up->shownAt + core_->rewardSeconds - Time::realTime();
    return left > kTimeSlack ? left : 0;
}

int SimulatedAdSdk::initializeCount() const {
    return core_->initializeCount;
}
const std::vector<SimulatedAdSdk::LoadRecord>& SimulatedAdSdk::loads() const {
    return core_->loads;
}
const std::vector<SimulatedAdSdk::ShowRecord>& SimulatedAdSdk::shows() const {
    return core_->shows;
}
std::optional<bool> SimulatedAdSdk::mediationConsent() const {
    return core_->consent;
}
const std::vector<bool>& SimulatedAdSdk::consentHistory() const {
    return core_->consents;
}
bool SimulatedAdSdk::pauseOnBackground() const {
    return core_->pauseOnBackground;
}
// An ad waiting for the player adds nothing here for its close until it is closed.
std::size_t SimulatedAdSdk::pendingEvents() const {
    return core_->queue.size();
}

bool SimulatedAdSdk::bannerShowing() const {
    return std::any_of(core_->banners.begin(), core_->banners.end(),
                       [](const std::weak_ptr<SimBanner>& b) {
                           auto p = b.lock();
                           return p && p->showing();
                       });
}

bool SimulatedAdSdk::tapBanner() {
    for (const auto& b : core_->banners) {
        // Only the first showing banner, in order of creation, takes the tap.
        if (auto p = b.lock(); p && p->tap(*core_)) return true;
    }
    return false;
}

} // namespace bf

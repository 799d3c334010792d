#pragma once
// Application services of the current world: the frame rate the game asks for, which kind
// of platform it runs on, network reachability, opening an address outside the game,
// quitting and vibrating. Headless, reachability is a setting (scripts: "network on/off"),
// addresses are recorded instead of opened, and vibrations are counted.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bf {

enum class PlatformKind { Headless, Desktop, Android, Web };

/// How the network can be reached, as a phone reports it.
enum class Reachability { NotReachable, ViaCarrierData, ViaLocalNetwork };

class Application {
  public:
    /// Hands an address that passed the checks to the system; false when that failed.
    using Opener = std::function<bool(const std::string& address)>;

    /// The frame rate asked for; -1 (the default) means the platform's own.
    static int targetFrameRate();
    /// Asks for a frame rate; 0 or less means the platform's own. Headless runs keep 1/60 s.
    static void setTargetFrameRate(int framesPerSecond);

    /// Which kind of platform runs the game (Headless unless a back end says otherwise).
    static PlatformKind platform();
    /// Set once by the back end that starts the game.
    static void setPlatform(PlatformKind kind);

    /// Network reachability now (reachable through a local network unless set otherwise).
    static Reachability reachability();
    /// Sets what the platform reports (headless; a device back end reports its own).
    static void setReachability(Reachability reachability);
    /// Shorthand for scripts: on = reachable through a local network, off = not reachable.
    static void setNetworkReachable(bool on);

    /// Opens an http, https or market address outside the game. Anything else, an address
    /// with blanks, quotes, angle brackets, backslashes or control characters, or one without
    /// a host, is refused with one engine error line. Accepted addresses are recorded; the
    /// desktop passes the address as a single argument to the system's opener, never
    /// through a shell, and headless opens nothing. True when accepted (and opened).
    static bool openUrl(std::string_view address);
    /// Whether openUrl would accept the address.
    static bool isOpenableAddress(std::string_view address);
    /// Every address accepted so far, in order.
    static const std::vector<std::string>& openedUrls();
    /// Replaces how accepted addresses are opened (a back end's own); empty restores the
    /// default for the platform kind.
    static void setOpener(Opener opener);
    /// Hands an address to the desktop's opener as one argument, with no shell between; the
    /// process is collected at a later frame. False (with one engine error) when it could not
    /// be started. Desktop back ends use it; it does not check the address.
    static bool startSystemOpener(const std::string& address);
    /// Waits for opener processes started so far to end and reports failed ones (tests,
    /// shutdown); normally they are collected at the start of later frames.
    static void finishOpeners();

    /// Asks the run loop to end after this frame.
    static void quit();
    /// Whether quit() has been called; the run loop ends when it has.
    static bool quitRequested();

    /// Makes the device vibrate once (counted on every platform).
    static void vibrate();
    /// Replaces what vibrate() does besides counting (a back end's motor); empty: nothing.
    static void setVibrator(std::function<void()> vibrator);
    /// How many times vibrate() has been called.
    static int vibrationCount();
};

} // namespace bf

/*
 * Keeps the platform settings, address log and vibration count of the current world and answers
 * the static Application calls from them. Apart from the address check, those calls reach one
 * ApplicationState service through state(), so what they set belongs to that world. An address is
 * checked, recorded, then given to the installed opener or, without one, handled by platform kind.
 * On the desktop that starts a child process, and its exit status is learned only at a later reap.
 */
#include "platform/app/Application.h"

#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/Service.h"
#include "platform/core/World.h"

#if (defined(__unix__) || defined(__APPLE__)) && !defined(__EMSCRIPTEN__)
#include <spawn.h>
#include <sys/wait.h>
// Marks the builds that can start child processes; the code that uses pid_t, waitpid or environ
// sits behind it. Emscripten is left out by name.
#define BF_HAVE_SPAWN 1
// POSIX expects the program itself to declare this; spawnOpener passes it on so the opener
// inherits the game's environment.
extern char** environ;
#endif

// Addresses reach openUrl from scene bindings and settings, so they are checked here, at the
// boundary: only web and store addresses, nothing a shell or the opener could read as more
// than one address. They are passed as one argv entry to the opener, with no shell between.

namespace bf {

namespace {

constexpr std::size_t kMaxAddressLength = 2048;
// Counts bytes before escaping. Each byte can grow to four characters (\x0a), so a logged address
// may reach 480 characters plus the dots.
constexpr std::size_t kMaxLoggedLength = 120;

#if defined(__APPLE__)
constexpr const char* kDesktopOpener = "open";
#else
[[maybe_unused]] constexpr const char* kDesktopOpener = "xdg-open";
#endif

class ApplicationState final : public Service {
  public:
    // Does not wait, so an opener that is still running cannot hold up the end of the world.
    ~ApplicationState() override { reap(false); }
    void beginFrame() override { reap(false); }

    // Starts the opener and returns without waiting for it: true means the process started, not
    // that the address opened. The address is not checked here.
    bool spawnOpener(const std::string& address) {
#ifdef BF_HAVE_SPAWN
        std::string program = kDesktopOpener;
        std::string arg = address;
        // argv needs writable, null-terminated strings, hence the two local copies above. The list
        // itself must end with a null pointer.
        char* argv[] = {program.data(), arg.data(), nullptr};
        pid_t pid = 0;
        // Looks the program up on PATH. The error number is the return value, not errno, which is
        // why rc goes to strerror.
        const int rc = posix_spawnp(&pid, kDesktopOpener, nullptr, nullptr, argv, environ);
        if (rc != 0) {
            engineError(std::string("cannot start ") + kDesktopOpener + ": " + std::strerror(rc));
            return false;
        }
        children.push_back(pid);
        return true;
#else
        static_cast<void>(address);
        engineError("opening addresses is not supported on this desktop");
        return false;
#endif
    }

    /// Collects ended opener processes so that none is left as a zombie.
    void reap(bool wait) {
#ifdef BF_HAVE_SPAWN
        // The index moves on only past a child that is kept; erasing one shifts the next child
        // into the same slot.
        for (std::size_t i = 0; i < children.size();) {
            int status = 0;
            const pid_t r = waitpid(children[i], &status, wait ? 0 : WNOHANG);
            if (r == 0 || (r < 0 && errno == EINTR)) {
                ++i;
                continue;
            }
            // An opener that exits with 3 is logged as status 3, one ended by a signal as -1. When
            // waitpid itself fails there is no status to report, so the entry is dropped without a
            // warning.
            if (r > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
                engineWarning(std::string(kDesktopOpener) + " could not open an address (status " +
                              std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
            }
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
        }
#else
        static_cast<void>(wait);
#endif
    }

    int targetFrameRate = -1;
    PlatformKind platform = PlatformKind::Headless;
    Reachability reachability = Reachability::ViaLocalNetwork;
    std::vector<std::string> opened;
    Application::Opener opener;
    bool quitRequested = false;
    int vibrations = 0;
    std::function<void()> vibrator;
#ifdef BF_HAVE_SPAWN
    // Processes started but not yet collected. A pid must leave the list once waitpid has returned
    // it, since the system may then reuse the number.
    std::vector<pid_t> children;
#endif
};

ApplicationState& state() {
    return world().service<ApplicationState>();
}

// Ignores the case of ASCII letters in `text` only; `lower` must already be lower case. "HTTP"
// matches "http", and the locale plays no part.
bool equalsLower(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

bool isSafeAddressChar(unsigned char c) {
    if (c <= 0x20 || c >= 0x7F) return false; // blanks, control characters, non-ASCII
    return c != '"' && c != '\'' && c != '`' && c != '<' && c != '>' && c != '\\';
}

/// The address as it may appear in a log line: printable, short.
std::string loggable(std::string_view address) {
    std::string out;
    // The byte must be unsigned, as its upper half indexes the hex table: 0xE9 gives 14 and 9,
    // logged as \xe9. Quotes, backslashes and line breaks are escaped too, so an address stays
    // within its quotes on one line.
    for (unsigned char c : address.substr(0, kMaxLoggedLength)) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (address.size() > kMaxLoggedLength) out += "...";
    return out;
}

} // namespace

int Application::targetFrameRate() {
    return state().targetFrameRate;
}
void Application::setTargetFrameRate(int fps) {
    state().targetFrameRate = fps > 0 ? fps : -1;
}

PlatformKind Application::platform() {
    return state().platform;
}
void Application::setPlatform(PlatformKind kind) {
    state().platform = kind;
}

Reachability Application::reachability() {
    return state().reachability;
}
void Application::setReachability(Reachability r) {
    state().reachability = r;
}
void Application::setNetworkReachable(bool on) {
    state().reachability = on ? Reachability::ViaLocalNetwork : Reachability::NotReachable;
}

bool Application::isOpenableAddress(std::string_view address) {
    if (address.empty() || address.size() > kMaxAddressLength) return false;
    for (unsigned char c : address) {
        if (!isSafeAddressChar(c)) return false;
    }
    // The first colon ends the scheme; one before a port number comes later and stays in the rest.
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view scheme = address.substr(0, colon);
    if (!equalsLower(scheme, "http") && !equalsLower(scheme, "https") &&
        !equalsLower(scheme, "market"))
        return false;
    const std::string_view rest = address.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return false;
    // The search starts behind the two slashes. For "//host/path" it finds 6, so 4 characters,
    // "host", are taken. With no further delimiter npos - 2 is still larger than any address, and
    // substr stops at the end.
    const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    return !authority.empty() && authority.front() != '-' && authority.front() != '.';
}

bool Application::openUrl(std::string_view address) {
    if (!isOpenableAddress(address)) {
        engineError("open address refused: \"" + loggable(address) +
                    "\" (only http, https and market addresses are opened)");
        return false;
    }
    ApplicationState& s = state();
    const std::string text(address);
    // Recorded before the attempt to open it, so openedUrls() also lists addresses whose opening
    // then failed.
    s.opened.push_back(text);
    // An installed opener takes precedence over the platform kind, headless included, and its
    // result is returned unchanged.
    if (s.opener) return s.opener(text);
    switch (s.platform) {
    case PlatformKind::Headless:
        return true;
    case PlatformKind::Desktop:
        return s.spawnOpener(text);
    default:
        engineWarning("no opener for addresses on this platform; \"" + loggable(address) +
                      "\" not opened");
        return false;
    }
}

const std::vector<std::string>& Application::openedUrls() {
    return state().opened;
}
void Application::setOpener(Opener opener) {
    state().opener = std::move(opener);
}
bool Application::startSystemOpener(const std::string& address) {
    return state().spawnOpener(address);
}
void Application::finishOpeners() {
    state().reap(true);
}

void Application::quit() {
    state().quitRequested = true;
}
bool Application::quitRequested() {
    return state().quitRequested;
}

void Application::vibrate() {
    ApplicationState& s = state();
    ++s.vibrations;
    if (s.vibrator) s.vibrator();
}
void Application::setVibrator(std::function<void()> vibrator) {
    state().vibrator = std::move(vibrator);
}
int Application::vibrationCount() {
    return state().vibrations;
}

} // namespace bf

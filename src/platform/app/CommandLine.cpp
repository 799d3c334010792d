/*
 * Turns the argument list into a CommandLine in one pass, then checks the combinations of options
 * that need or exclude each other. Nothing is carried out here: even --help only sets a flag for
 * the caller. The first problem ends parsing with one line in `error`. An option given twice keeps
 * its last value.
 */
#include "platform/app/CommandLine.h"

#include <charconv>

namespace bf {

namespace {
// Accepts a string only if all of it is one decimal number: "12x" stops at the x and fails, as do
// an empty string, a leading blank or plus sign, and a number too large for long. `out` may have
// been written even when the result is false, as with the 12 of "12x".
bool parseLong(const std::string& s, long& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// Splits at the first lower-case x: "1280x720" gives 1280 and 720, while "1280x720x2" fails
// because "720x2" is not a number. Both sides must lie in 1..16384, which also makes them fit an
// int. The outputs are written only on success, so a refused size leaves the defaults alone.
bool parseSize(const std::string& s, int& width, int& height) {
    auto x = s.find('x');
    long w = 0, h = 0;
    // The missing x is tested first, as npos + 1 would wrap round to 0 in the second substr.
    if (x == std::string::npos || !parseLong(s.substr(0, x), w) || !parseLong(s.substr(x + 1), h) ||
        w <= 0 || h <= 0 || w > 16384 || h > 16384)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
} // namespace

// The default sizes are repeated from the initialisers in CommandLine.h and the options from
// parseCommandLine, so a change in either place has to be made here too.
std::string usageText() {
    return "usage: bikefactory [options]\n"
           "  --headless            run without a window or audio device\n"
           "  --window WxH          window size (default 1280x720)\n"
           "  --fullscreen          fill the screen\n"
           "  --scene NAME          start in scene NAME (content/NAME.scene.json)\n"
           "  --frames N            stop after N frames\n"
           "  --screenshot FILE     write frame N (--frames N) as a PNG and stop\n"
           "  --prefs PATH|memory   preferences file, or an in-memory store\n"
           "  --record FILE         write the session's inputs as a scenario script\n"
           "  --scenario FILE       play a scenario script and report (headless unless\n"
           "                        --window or --fullscreen is given)\n"
           "  --screen WxH          screen size of a headless scenario (default 1920x1080)\n"
           "  --hash                after the scenario, print a hash of the world's state\n"
           "  --fixed-step          every frame is 1/60 s of game time, whatever the clock says\n"
           "  --help                show this text\n"
           "  --version             show the version\n";
}

// `args` must not include the program's name: parsing starts at element 0, and a plain word there
// is refused as an unknown option.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Fetches the argument after the option and steps `i` onto it, so the loop does not read
        // it as an option of its own. A following word that starts with "--" counts as a missing
        // value: "--scene --hash" is an error, not a scene called "--hash".
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--hash") {
            cl.hash = true;
        } else if (a == "--fixed-step") {
            cl.fixedStep = true;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--version") {
            cl.version = true;
        } else if (a == "--scene") {
            const std::string* v = value("a scene name");
            if (!v) return std::nullopt;
            cl.scene = *v;
        } else if (a == "--frames") {
            const std::string* v = value("a frame count");
            if (!v) return std::nullopt;
            long n = 0;
            // A value such as -5 has only one dash, so it gets past value() and is refused here. 0
            // is accepted and differs from leaving the option out, which keeps `frames` empty.
            if (!parseLong(*v, n) || n < 0) {
                error = "--frames: \"" + *v + "\" is not a whole number of frames";
                return std::nullopt;
            }
            cl.frames = n;
        } else if (a == "--prefs") {
            const std::string* v = value("a path or \"memory\"");
            if (!v) return std::nullopt;
            cl.prefs = *v;
            cl.prefsGiven = true;
        } else if (a == "--scenario") {
            const std::string* v = value("a script file");
            if (!v) return std::nullopt;
            cl.scenario = *v;
        } else if (a == "--record") {
            const std::string* v = value("a file to write");
            if (!v) return std::nullopt;
            cl.record = *v;
        } else if (a == "--screen") {
            const std::string* v = value("a size WxH");
            if (!v) return std::nullopt;
            if (!parseSize(*v, cl.screenWidth, cl.screenHeight)) {
                error = "--screen: \"" + *v + "\" is not a size like 1920x1080";
                return std::nullopt;
            }
        } else if (a == "--window") {
            const std::string* v = value("a size WxH");
            if (!v) return std::nullopt;
            if (!parseSize(*v, cl.windowWidth, cl.windowHeight)) {
                error = "--window: \"" + *v + "\" is not a size like 1280x720";
                return std::nullopt;
            }
            cl.windowGiven = true;
        } else if (a == "--fullscreen") {
            cl.fullscreen = true;
            // Counts as asking for a window, so the clash with --headless below covers this option
            // as well.
            cl.windowGiven = true;
        } else if (a == "--screenshot") {
            const std::string* v = value("a PNG file to write");
            if (!v) return std::nullopt;
            cl.screenshot = *v;
        } else {
            error = "unknown option \"" + a + "\" (see --help)";
            return std::nullopt;
        }
    }
    // The combinations are checked after the loop because options may come in any order; --frames
    // may stand before or after --screenshot.
    if (!cl.screenshot.empty() && !cl.frames) {
        error = "--screenshot needs --frames N: the frame to write";
        return std::nullopt;
    }
    if (cl.headless && cl.windowGiven) {
        error = "--headless cannot be used with --window or --fullscreen";
        return std::nullopt;
    }
    if (cl.hash && cl.scenario.empty()) {
        error = "--hash needs --scenario FILE: the run whose state it hashes";
        return std::nullopt;
    }
    if (!cl.record.empty() && !cl.scenario.empty()) {
        error = "--record cannot be used with --scenario: a script's inputs are already written";
        return std::nullopt;
    }
    // Reached with --help or --version only when the other arguments were valid too, since neither
    // ends the loop early.
    return cl;
}

} // namespace bf

#include "platform/app/CommandLine.h"

#include <charconv>

namespace bf {

namespace {
bool parseLong(const std::string& s, long& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}
} // namespace

std::string usageText() {
    return "usage: bikefactory [options]\n"
           "  --headless            run without a window or audio device\n"
           "  --scene NAME          start in scene NAME (content/NAME.scene.json)\n"
           "  --frames N            stop after N frames (headless)\n"
           "  --prefs PATH|memory   preferences file, or an in-memory store\n"
           "  --scenario FILE       run a scenario script headless and report\n"
           "  --screen WxH          screen size for scenarios (default 1920x1080)\n"
           "  --record FILE         write the player's inputs as a scenario (desktop)\n"
           "  --help                show this text\n"
           "  --version             show the version\n";
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") {
            cl.headless = true;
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
            auto x = v->find('x');
            long w = 0, h = 0;
            if (x == std::string::npos || !parseLong(v->substr(0, x), w) ||
                !parseLong(v->substr(x + 1), h) || w <= 0 || h <= 0 || w > 16384 || h > 16384) {
                error = "--screen: \"" + *v + "\" is not a size like 1920x1080";
                return std::nullopt;
            }
            cl.screenWidth = static_cast<int>(w);
            cl.screenHeight = static_cast<int>(h);
        } else {
            error = "unknown option \"" + a + "\" (see --help)";
            return std::nullopt;
        }
    }
    return cl;
}

} // namespace bf

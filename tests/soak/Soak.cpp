// Plays scenario scripts in a loop for a while in one process and watches resident memory:
// a script that fails, or memory that keeps growing after the first minute, fails the run.
// Meant for the sanitizer build (scripts/soak.sh), where any report ends the process.
//
//   soak [--minutes M] SCRIPT...
#include "platform/app/ScenarioRunner.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Growth allowed after the first minute, as a fraction of the memory then.
constexpr double kAllowedGrowth = 0.10;

// The second field of statm is the resident size in pages. With 4096-byte pages each counts as 4
// KiB, so 5000 pages give 20000. If the file cannot be read, the result is 0.
long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

int main(int argc, char** argv) {
    double minutes = 2;
    std::vector<std::string> scripts;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--minutes" && i + 1 < argc) {
            minutes = std::atof(argv[++i]);
        } else {
            scripts.push_back(arg);
        }
    }
    // atof gives 0 for text that is not a number, which is refused here; writing the test as
    // !(minutes > 0) refuses NaN too. Wrong usage returns 2, a failed run 1.
    if (scripts.empty() || !(minutes > 0)) {
        std::fprintf(stderr, "usage: soak [--minutes M] SCRIPT...\n");
        return 2;
    }
    // The scripts are read once, so edits to the files during a run have no effect.
    std::vector<std::string> texts;
    for (const std::string& script : scripts)
        texts.push_back(readFile(script));

    const auto start = Clock::now();
    // A duration in fractional minutes, so 0.5 means 30 seconds.
    const auto end = start + std::chrono::duration<double, std::ratio<60>>(minutes);
    const auto settled = start + std::chrono::minutes(1);
    long baseline = 0;
    long highest = 0;
    long rounds = 0;
    long runs = 0;
    // The time is checked between rounds only: a round that has begun runs all its scripts, so the
    // run may last longer than asked.
    while (Clock::now() < end) {
        for (std::size_t i = 0; i < scripts.size(); ++i) {
            std::ostringstream out;
            std::ostringstream err;
            bf::ScenarioOptions options;
            const int status = bf::runScenarioText(texts[i], scripts[i], options, out, err);
            ++runs;
            if (status != 0) {
                std::fprintf(stderr, "soak: %s failed in round %ld:\n%s%s", scripts[i].c_str(),
                             rounds + 1, out.str().c_str(), err.str().c_str());
                return 1;
            }
        }
        ++rounds;
        const long now = residentKiB();
        // The baseline is taken once, after the first round that ends past the minute, when
        // start-up allocations have settled.
        if (baseline == 0 && Clock::now() >= settled) baseline = now;
        // Starts at the baseline itself, so growth is never negative. It keeps the peak, so a rise
        // counts even if the memory is given back later.
        if (baseline > 0) highest = std::max(highest, now);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // No round ended after the first minute, so there is nothing to compare; the scripts all
    // passed and the run counts as a success.
    if (baseline == 0) {
        std::fprintf(stderr, "soak: %ld rounds (%ld runs) in %.0f s; too short to judge memory\n",
                     rounds, runs, seconds);
        return 0;
    }
    // With a baseline of 100000 KiB, a peak of 108000 gives 0.08 and passes, while 112000 gives
    // 0.12 and fails.
    const double growth = static_cast<double>(highest - baseline) / static_cast<double>(baseline);
    std::fprintf(stderr,
                 "soak: %ld rounds (%ld runs) in %.0f s; resident memory %ld KiB after the first "
                 "minute, at most %ld KiB later (%+.1f%%)\n",
                 rounds, runs, seconds, baseline, highest, growth * 100);
    if (growth > kAllowedGrowth) {
        std::fprintf(stderr, "soak: resident memory grew more than %.0f%% after the first minute\n",
                     kAllowedGrowth * 100);
        return 1;
    }
    return 0;
}

// Crash safety of the preferences store: a helper process writes an increasing counter and
// reports each value once setInt has returned; it is killed with SIGKILL at random moments,
// a quarter of the time while it is creating a new store. After every kill the store is
// reopened and must persist, hold at least the last reported value and pass
// integrity_check.
//
//   prefs_crash [--kills N] [--seed S]
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/SqlitePreferences.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kKey = "Level_Number01";
// What the helper sends before its first write, once the store is open.
constexpr int kOpened = -1;
constexpr int kMemoryOnly = -2;

[[noreturn]] void runHelper(const std::string& path, int fd) {
    bf::SqlitePreferences prefs(path);
    int marker = prefs.persists() ? kOpened : kMemoryOnly;
    if (write(fd, &marker, sizeof marker) != sizeof marker || marker == kMemoryOnly) _exit(3);
    for (int value = prefs.getInt(kKey) + 1; value < 100000000; ++value) {
        prefs.setInt(kKey, value);
        if (write(fd, &value, sizeof value) != sizeof value) _exit(4);
    }
    _exit(0);
}

struct Kill {
    bool opened = false; // the helper had finished opening the store
    bool memoryOnly = false;
    int lastAcknowledged = 0; // 0: nothing acknowledged
};

// Starts the helper, kills it after `delay` and collects what it reported.
Kill killHelperAfter(const std::string& path, std::chrono::microseconds delay) {
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("prefs_crash: pipe");
        std::exit(2);
    }
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        runHelper(path, fds[1]);
    }
    close(fds[1]);
    std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    Kill result;
    int value = 0;
    while (read(fds[0], &value, sizeof value) == sizeof value) {
        if (value == kOpened) {
            result.opened = true;
        } else if (value == kMemoryOnly) {
            result.memoryOnly = true;
        } else {
            result.lastAcknowledged = value;
        }
    }
    close(fds[0]);
    return result;
}

std::string integrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        } else {
            verdict = sqlite3_errmsg(db);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return verdict;
}

void removeStore(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(path + suffix);
}

// How long the helper takes from its start to an open new store; kills during first
// creation are spread over this.
std::chrono::microseconds creationTime(const std::string& path) {
    std::vector<std::chrono::microseconds> times;
    for (int i = 0; i < 5; ++i) {
        removeStore(path);
        int fds[2];
        if (pipe(fds) != 0) std::exit(2);
        const auto start = Clock::now();
        pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            runHelper(path, fds[1]);
        }
        close(fds[1]);
        int marker = 0;
        ssize_t got = read(fds[0], &marker, sizeof marker);
        const auto took = Clock::now() - start;
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        close(fds[0]);
        if (got == sizeof marker)
            times.push_back(std::chrono::duration_cast<std::chrono::microseconds>(took));
    }
    removeStore(path);
    if (times.empty()) return std::chrono::microseconds(2000);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    int kills = 200;
    unsigned seed = std::random_device{}();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--kills" && i + 1 < argc) {
            kills = std::atoi(argv[++i]);
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            std::fprintf(stderr, "usage: prefs_crash [--kills N] [--seed S]\n");
            return 2;
        }
    }
    std::string pattern = (fs::temp_directory_path() / "bf-prefs-crash-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("prefs_crash: mkdtemp");
        return 2;
    }
    const std::string dir = pattern;
    const std::string path = dir + "/prefs.sqlite";
    // Reopening after a kill must be silent: any warning or error is a finding.
    bf::CaptureSink sink;
    bf::World world; // its log is the one engine lines go to
    world.log().addSink(&sink);

    const auto start = Clock::now();
    const std::chrono::microseconds creation = creationTime(path);
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> creationDelay(0, creation.count());
    std::uniform_int_distribution<long> writingDelay(0, 15000);

    int failures = 0;
    int creationKills = 0;
    int killedBeforeOpen = 0;
    int acknowledged = 0; // highest value the helper reported for the current store
    int highest = 0;
    long writes = 0;
    int done = 0;
    for (int n = 0; n < kills && failures < 5; ++n, ++done) {
        const bool duringCreation = n % 4 == 0;
        if (duringCreation) {
            removeStore(path);
            acknowledged = 0;
            ++creationKills;
        }
        auto delay = std::chrono::microseconds(
            duringCreation ? creationDelay(random) : creation.count() + writingDelay(random));
        Kill kill = killHelperAfter(path, delay);
        if (duringCreation && !kill.opened) ++killedBeforeOpen;
        auto fail = [&](const std::string& what) {
            std::fprintf(stderr, "prefs_crash: kill %d (after %ld us%s): %s\n", n + 1,
                         static_cast<long>(delay.count()),
                         duringCreation ? ", during first creation" : "", what.c_str());
            ++failures;
        };
        if (kill.memoryOnly) fail("the helper opened the store in memory-only mode");
        if (kill.lastAcknowledged > 0) {
            writes += kill.lastAcknowledged - acknowledged;
            acknowledged = kill.lastAcknowledged;
        }

        sink.lines.clear();
        {
            bf::SqlitePreferences reopened(path);
            if (!reopened.persists()) fail("the store reopened in memory-only mode");
            const int stored = reopened.getInt(kKey);
            if (stored < acknowledged) {
                fail("lost acknowledged writes: the store holds " + std::to_string(stored) +
                     ", the helper had reported " + std::to_string(acknowledged));
            }
            // One write may have been committed without being reported.
            acknowledged = std::max(acknowledged, stored);
        }
        if (sink.hasEngineProblems()) {
            for (const bf::LogLine& line : sink.lines) {
                if (line.level != bf::LogLevel::Info) fail("reopening logged: " + line.text);
            }
        }
        const std::string verdict = integrityCheck(path);
        if (verdict != "ok") fail("integrity_check: " + verdict);
        highest = std::max(highest, acknowledged);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);

    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("prefs_crash: %d kills (%d during first creation, %d of them before the store "
                "was open; creation takes %ld us), %ld acknowledged writes, highest counter "
                "%d, %d failures, %.1f s, seed %u\n",
                done, creationKills, killedBeforeOpen, static_cast<long>(creation.count()), writes,
                highest, failures, seconds, seed);
    return failures == 0 ? 0 : 1;
}

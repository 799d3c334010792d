#pragma once
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace bf::test {

/// A fresh directory under the test temp dir, removed with everything in it afterwards.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = testing::TempDir() + "bf-prefs-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char* made = mkdtemp(buffer.data());
        EXPECT_NE(made, nullptr);
        path_ = made ? made : pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

/// Routes the engine log into a capture for the lifetime of the object, through a world of
/// its own (the log belongs to the current world).
class LogCapture {
  public:
    LogCapture() { world_.log().addSink(&sink); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const LogLine& line : sink.lines) {
            if (line.channel == LogChannel::Engine && line.level == LogLevel::Error)
                out.push_back(line.text);
        }
        return out;
    }

    CaptureSink sink;

  private:
    World world_;
};

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Entries of dir whose names start with prefix, sorted.
inline std::vector<std::string> entriesStartingWith(const std::string& dir,
                                                    const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

/// How a child process ended, and what it reported through its pipe.
struct ChildResult {
    int status = 0;
    std::string report;
    bool exitedCleanly() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

/// Runs body in a forked child; body returns "" for success or what went wrong. With
/// dropRoot the child first becomes the unprivileged user "nobody", so permission checks
/// apply even when the tests run as root.
inline ChildResult runInChild(const std::function<std::string()>& body, bool dropRoot = false) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, "pipe failed"};
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::string report;
        if (dropRoot && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            report = "could not drop root";
        } else {
            report = body();
        }
        ssize_t written = write(fds[1], report.data(), report.size());
        (void)written;
        _exit(report.empty() ? 0 : 1);
    }
    close(fds[1]);
    ChildResult result;
    char buffer[512];
    ssize_t got = 0;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
        result.report.append(buffer, static_cast<std::size_t>(got));
    close(fds[0]);
    waitpid(child, &result.status, 0);
    return result;
}

} // namespace bf::test

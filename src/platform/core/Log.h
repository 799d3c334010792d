#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bf {

/// Which log a line belongs to: the game's own lines, or the engine's diagnostics.
enum class LogChannel { Game, Engine };
enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogChannel channel;
    LogLevel level;
    std::string text;
};

/// Receives every line written to the log.
class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void write(const LogLine& line) = 0;
};

/// Game lines go to stdout exactly as written; engine lines go to stderr with a prefix.
class StdoutSink final : public LogSink {
  public:
    void write(const LogLine& line) override;
};

/// Keeps every line, for tests.
class CaptureSink final : public LogSink {
  public:
    void write(const LogLine& line) override { lines.push_back(line); }
    /// Lines of one channel, texts only.
    std::vector<std::string> texts(LogChannel channel) const;
    /// Whether any engine warning or error was written.
    bool hasEngineProblems() const;
    std::vector<LogLine> lines;
};

/// The log of one world: fans lines out to its sinks and keeps the game lines written so far.
class Log {
  public:
    void addSink(LogSink* sink) { sinks_.push_back(sink); }
    void removeSink(LogSink* sink);
    void write(LogChannel channel, LogLevel level, std::string_view text);
    /// Every game line written since the world began, in order.
    const std::vector<std::string>& gameLines() const { return gameLines_; }

  private:
    std::vector<LogSink*> sinks_;
    std::vector<std::string> gameLines_;
};

// The free functions below write to the current world's log; with no world (before one is
// made) lines go straight to stdout and stderr.

/// Game log: plain lines, exactly the system's texts.
void logInfo(std::string_view text);
void logError(std::string_view text);

/// Engine diagnostics, kept off the game log.
void engineInfo(std::string_view text);
void engineWarning(std::string_view text);
void engineError(std::string_view text);

} // namespace bf

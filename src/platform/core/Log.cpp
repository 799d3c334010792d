/*
 * Routes game and engine lines to the current world's log, which stores the game lines and hands
 * each line to its sinks. The five free functions only choose channel and level; writeLine then
 * finds the world, or falls back to a temporary StdoutSink when there is none.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/World.h"

namespace bf {

namespace {
const char* levelWord(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

void writeLine(LogChannel channel, LogLevel level, std::string_view text) {
    if (World* world = World::currentOrNull()) {
        world->log().write(channel, level, text);
        return;
    }
    StdoutSink{}.write(LogLine{channel, level, std::string(text)});
}
} // namespace

void StdoutSink::write(const LogLine& line) {
    if (line.channel == LogChannel::Game) {
        // Written by length, so a NUL inside a game line goes out too; the engine branch's %s
        // would stop there.
        std::fwrite(line.text.data(), 1, line.text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    } else {
        std::fprintf(stderr, "[engine] %s: %s\n", levelWord(line.level), line.text.c_str());
    }
}

std::vector<std::string> CaptureSink::texts(LogChannel channel) const {
    std::vector<std::string> out;
    for (const LogLine& line : lines) {
        if (line.channel == channel) out.push_back(line.text);
    }
    return out;
}

bool CaptureSink::hasEngineProblems() const {
    return std::any_of(lines.begin(), lines.end(), [](const LogLine& l) {
        return l.channel == LogChannel::Engine && l.level != LogLevel::Info;
    });
}

void Log::removeSink(LogSink* sink) {
    // Drops each entry equal to this pointer and does nothing for an unknown one. The sink itself
    // is not deleted.
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

void Log::write(LogChannel channel, LogLevel level, std::string_view text) {
    LogLine line{channel, level, std::string(text)};
    // Stored before the sinks run, so a sink that reads gameLines() already finds this line there.
    if (channel == LogChannel::Game) gameLines_.push_back(line.text);
    // A sink must not add or remove sinks from its write: that would invalidate this loop.
    for (LogSink* sink : sinks_)
        sink->write(line);
}

void logInfo(std::string_view text) {
    writeLine(LogChannel::Game, LogLevel::Info, text);
}
void logError(std::string_view text) {
    // StdoutSink prints no level for game lines, so there an error looks like an info line.
    writeLine(LogChannel::Game, LogLevel::Error, text);
}
void engineInfo(std::string_view text) {
    writeLine(LogChannel::Engine, LogLevel::Info, text);
}
void engineWarning(std::string_view text) {
    writeLine(LogChannel::Engine, LogLevel::Warning, text);
}
void engineError(std::string_view text) {
    writeLine(LogChannel::Engine, LogLevel::Error, text);
}

} // namespace bf

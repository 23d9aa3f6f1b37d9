#pragma once
// Leveled log. Every line goes to every installed sink (the headless driver
// writes log.txt through one; tests capture lines through LogCapture) and, at or
// above the terminal's level, to standard error (unless switched off). Lines
// carry no trailing newline.
// The sinks belong to the game thread (engine/base/GameThread.hpp): adding and
// removing one elsewhere is caught in a debug build.
#include <functional>
#include <string>
#include <vector>

namespace engine
{

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// "DEBUG", "INFO", "WARNING", "ERROR".
const char* logLevelName(LogLevel level);

class Log
{
  public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    // Writes one line at a level (lines below the minimum level are dropped).
    static void write(LogLevel level, const std::string& message);
    // Adds a sink; returns its id for removeSink. Sinks get every line at or
    // above the minimum level, in the order added.
    static int addSink(Sink sink);
    static void removeSink(int id);
    // Replaces all sinks with one (null: no sinks). Kept for the simple case.
    static void setSink(Sink sink);
    // Lines below this level are dropped everywhere. Default: Debug.
    static void setMinLevel(LogLevel level);
    static LogLevel minLevel();
    // Standard error output on (default) or off (quiet test runs).
    static void setStderrEnabled(bool enabled);
    // Lines below this level reach the sinks but not standard error, so a
    // terminal shows what needs the user while log.txt keeps everything.
    // Default: Debug (every line).
    static void setStderrMinLevel(LogLevel level);
    static LogLevel stderrMinLevel();
};

// printf-style helpers: logInfo("loaded %s (%d x %d)", name.c_str(), w, h).
void logDebug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logMessage(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Collects log lines while alive (RAII sink), for tests.
class LogCapture
{
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return m_lines; }
    // Number of captured lines at `level` whose text contains `needle`.
    int count(LogLevel level, const std::string& needle = {}) const;
    bool contains(const std::string& needle) const;
    void clear() { m_lines.clear(); }

  private:
    int m_sinkId = -1;
    std::vector<Line> m_lines;
};

} // namespace engine

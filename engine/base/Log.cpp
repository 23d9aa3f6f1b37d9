/*
 * Formats printf-style messages and sends each finished line to standard error and to a list of
 * registered callbacks. The logDebug to logMessage helpers format their text first and then call
 * Log::write, which applies the minimum level, then the separate level for standard error, then
 * calls the sinks. Levels, switches and sinks live in one function-local object shared by the
 * static methods. LogCapture uses the same list: it registers in its constructor and unregisters
 * by id in its destructor.
 */
#include "engine/base/Log.hpp"

#include "engine/base/GameThread.hpp"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace engine
{

namespace
{

struct SinkEntry {
    int id;
    Log::Sink sink;
};

struct LogState {
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    LogLevel minLevel = LogLevel::Debug;
    LogLevel stderrMinLevel = LogLevel::Debug;
    bool toStderr = true;
};

// Built on the first call, so static objects elsewhere can log from their constructors whatever
// the initialization order.
LogState& state()
{
    static LogState s;
    return s;
}

// Formats in two passes: the first only measures, the second writes. The measuring pass uses up
// its va_list, hence the copy. For "abc" n is 3, the buffer gets 4 bytes to fit the terminator,
// and the resize trims it back to 3. A formatting error gives an empty string.
std::string vformat(const char* fmt, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string out(size_t(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(size_t(n));
    return out;
}

} // namespace

const char* logLevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return "DEBUG";
    case LogLevel::Info:
        return "INFO";
    case LogLevel::Warning:
        return "WARNING";
    case LogLevel::Error:
        return "ERROR";
    }
    return "?";
}

void Log::write(LogLevel level, const std::string& message)
{
    LogState& s = state();
    if (level < s.minLevel) return;
    if (s.toStderr && level >= s.stderrMinLevel)
        std::fprintf(stderr, "[%s] %s\n", logLevelName(level), message.c_str());
    // A sink may add or remove sinks; call a copy.
    std::vector<SinkEntry> sinks = s.sinks;
    for (auto& e : sinks)
        if (e.sink) e.sink(level, message);
}

int Log::addSink(Sink sink)
{
    GARAGE_ASSERT_GAME_THREAD();
    LogState& s = state();
    int id = s.nextId++;
    s.sinks.push_back({id, std::move(sink)});
    return id;
}

// An id that is not in the list is ignored.
void Log::removeSink(int id)
{
    GARAGE_ASSERT_GAME_THREAD();
    auto& sinks = state().sinks;
    for (auto it = sinks.begin(); it != sinks.end(); ++it) {
        if (it->id == id) {
            sinks.erase(it);
            return;
        }
    }
}

void Log::setSink(Sink sink)
{
    GARAGE_ASSERT_GAME_THREAD();
    // This also drops the sink of a live LogCapture. Its destructor then finds nothing to remove,
    // because ids keep counting up and are not handed out again.
    state().sinks.clear();
    if (sink) addSink(std::move(sink));
}

void Log::setMinLevel(LogLevel level) { state().minLevel = level; }
LogLevel Log::minLevel() { return state().minLevel; }
void Log::setStderrEnabled(bool enabled) { state().toStderr = enabled; }
void Log::setStderrMinLevel(LogLevel level) { state().stderrMinLevel = level; }
LogLevel Log::stderrMinLevel() { return state().stderrMinLevel; }

// A macro because va_start has to run in the variadic function itself; it expects the format
// parameter to be called fmt. The text is formatted before write checks the level, so dropped
// lines still cost the formatting.
#define ENGINE_LOG_BODY(level)                                                                               \
    va_list args;                                                                                            \
    va_start(args, fmt);                                                                                     \
    std::string text = vformat(fmt, args);                                                                   \
    va_end(args);                                                                                            \
    Log::write(level, text);

void logDebug(const char* fmt, ...) { ENGINE_LOG_BODY(LogLevel::Debug) }
void logInfo(const char* fmt, ...) { ENGINE_LOG_BODY(LogLevel::Info) }
void logWarning(const char* fmt, ...) { ENGINE_LOG_BODY(LogLevel::Warning) }
void logError(const char* fmt, ...) { ENGINE_LOG_BODY(LogLevel::Error) }
void logMessage(LogLevel level, const char* fmt, ...){ENGINE_LOG_BODY(level)}

#undef ENGINE_LOG_BODY

LogCapture::LogCapture()
{
    // The sink holds a raw this, so it must be gone before the object is; the destructor sees to
    // that.
    m_sinkId = Log::addSink([this](LogLevel level, const std::string& text) {
        m_lines.push_back({level, text});
    });
}

LogCapture::~LogCapture() { Log::removeSink(m_sinkId); }

int LogCapture::count(LogLevel level, const std::string& needle) const
{
    int n = 0;
    for (auto& l : m_lines)
        if (l.level == level && l.text.find(needle) != std::string::npos) ++n;
    return n;
}

bool LogCapture::contains(const std::string& needle) const
{
    for (auto& l : m_lines)
        if (l.text.find(needle) != std::string::npos) return true;
    return false;
}

} // namespace engine

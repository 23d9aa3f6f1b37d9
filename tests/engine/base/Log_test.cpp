/*
 * Checks which log lines reach sinks and the terminal, and how they are formatted. Each log call
 * is printf-style, and what it delivers is read back through a `LogCapture`, a sink added by hand
 * or captured stderr. Levels and sinks belong to `Log` as a whole, not to a test, so a test that
 * changes them puts them back before it ends.
 */
#include "engine/base/Log.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace
{

TEST(Log, SinksGetFormattedLinesAtOrAboveTheMinimumLevel)
{
    LogCapture cap;
    std::vector<std::string> second;
    int id = Log::addSink([&](LogLevel, const std::string& s) { second.push_back(s); });
    logInfo("loaded %s (%d x %d)", "a.png", 3, 4);
    Log::setMinLevel(LogLevel::Warning);
    logDebug("hidden");
    logInfo("hidden");
    logError("broken %d", 7);
    // Later tests count on debug lines getting through, so the level goes back down here.
    Log::setMinLevel(LogLevel::Debug);
    Log::removeSink(id);
    logWarning("after");
    ASSERT_EQ(cap.lines().size(), 3u);
    EXPECT_EQ(cap.lines()[0].text, "loaded a.png (3 x 4)");
    EXPECT_EQ(cap.lines()[0].level, LogLevel::Info);
    EXPECT_EQ(cap.count(LogLevel::Error, "broken 7"), 1);
    EXPECT_EQ(second, (std::vector<std::string>{"loaded a.png (3 x 4)", "broken 7"}));
}

TEST(Log, LongLinesAreKeptWhole)
{
    LogCapture cap;
    std::string longText(5000, 'x');
    logDebug("%s!", longText.c_str());
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0].text.size(), 5001u);
}

TEST(Log, ASinkMayRemoveItselfWhileCalled)
{
    int id = 0, calls = 0;
    // The lambda captures `id` by reference because `addSink` returns the value only after the
    // lambda is built; a copy would still hold 0.
    id = Log::addSink([&](LogLevel, const std::string&) {
        ++calls;
        Log::removeSink(id);
    });
    logInfo("one");
    logInfo("two");
    EXPECT_EQ(calls, 1);
}

TEST(Log, TheTerminalShowsItsLevelAndUpWhileSinksGetEveryLine)
{
    LogCapture cap;
    Log::setStderrMinLevel(LogLevel::Warning);
    testing::internal::CaptureStderr();
    logDebug("quiet debug");
    logInfo("quiet info");
    logWarning("loud warning");
    logError("loud error");
    const std::string terminal = testing::internal::GetCapturedStderr();
    Log::setStderrMinLevel(LogLevel::Debug);
    EXPECT_EQ(terminal, "[WARNING] loud warning\n[ERROR] loud error\n");
    EXPECT_EQ(cap.lines().size(), 4u);
}

TEST(Log, LevelNames)
{
    EXPECT_STREQ(logLevelName(LogLevel::Warning), "WARNING");
    EXPECT_STREQ(logLevelName(LogLevel::Error), "ERROR");
}

} // namespace

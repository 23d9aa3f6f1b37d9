/*
 * Times marks on a steady clock, which changes to the wall clock cannot disturb, from an origin
 * that the first enabled mark sets.
 */
#include "engine/platform/StartTrace.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace engine::StartTrace
{

namespace
{
using Clock = std::chrono::steady_clock;

Clock::time_point origin()
{
    static const Clock::time_point t = Clock::now();
    return t;
}
} // namespace

bool enabled()
{
    static const bool on = std::getenv("GARAGE_START_TRACE") != nullptr;
    return on;
}

void mark(const char* what)
{
    if (!enabled()) return;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - origin()).count();
    std::fprintf(stderr, "start-trace %.2f %s\n", ms, what);
    std::fflush(stderr);
}

void firstFrame()
{
    static std::atomic<bool> done{false};
    // exchange() returns the old value, so of several racing threads only one prints. With tracing
    // off the flag stays untouched.
    if (!enabled() || done.exchange(true)) return;
    mark("first frame");
}

} // namespace engine::StartTrace

/*
 * Keeps one process-wide flag for running workers inline, read from the environment on first use
 * and always true in a build without threads.
 */
#include "engine/base/Workers.hpp"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace engine
{

namespace
{

bool fromEnvironment()
{
    if (!GARAGE_THREADS) return true;
    const char* value = std::getenv("GARAGE_INLINE_WORKERS");
    // Unset, empty and "0" mean threads; any other value means inline.
    return value && *value && std::strcmp(value, "0") != 0;
}

std::atomic<bool>& choice()
{
    static std::atomic<bool> inlineRun{fromEnvironment()};
    return inlineRun;
}

} // namespace

bool inlineWorkers() { return choice(); }

void setInlineWorkers(bool inlineRun) { choice() = inlineRun || !GARAGE_THREADS; }

} // namespace engine

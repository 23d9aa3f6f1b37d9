/*
 * Keeps one process-wide record of which thread is the game thread and checks callers against it.
 * assertGameThread() claims the role for the first caller if none is set, and passes later calls
 * from other threads to the installed handler or to abortOnViolation().
 */
#include "engine/base/GameThread.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>

namespace engine
{

namespace
{

struct Record {
    std::mutex lock;
    std::thread::id thread;
    std::atomic<GameThreadViolation> handler{nullptr};
};

Record& record()
{
    static Record r;
    return r;
}

std::string idText(std::thread::id id)
{
    std::ostringstream text;
    text << id;
    return text.str();
}

void abortOnViolation(const char* function)
{
    std::fprintf(stderr, "[ERROR] %s called on thread %s, not on the game thread %s\n", function,
                 idText(std::this_thread::get_id()).c_str(), idText(gameThread()).c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace

void setGameThread(std::thread::id id)
{
    std::lock_guard<std::mutex> hold(record().lock);
    record().thread = id;
}

std::thread::id gameThread()
{
    std::lock_guard<std::mutex> hold(record().lock);
    return record().thread;
}

bool onGameThread()
{
    const std::thread::id recorded = gameThread();
    return recorded == std::thread::id() || recorded == std::this_thread::get_id();
}

void setGameThreadViolationHandler(GameThreadViolation handler) { record().handler = handler; }

void assertGameThread(const char* function)
{
    {
        // Test and claim share one lock, so two threads cannot both claim the role. The scope ends
        // before the handler runs because abortOnViolation() calls gameThread(), which takes the
        // same non-recursive mutex and would deadlock.
        std::lock_guard<std::mutex> hold(record().lock);
        const std::thread::id self = std::this_thread::get_id();
        if (record().thread == std::thread::id()) record().thread = self;
        if (record().thread == self) return;
    }
    GameThreadViolation handler = record().handler;
    (handler ? handler : abortOnViolation)(function);
}

} // namespace engine

/*
 * Keeps one mutex-guarded queue together with the game's thread id, and runs or queues each
 * delivered call by comparing the calling thread with that id. The callbacks change the view
 * scale, the message box and the key-value store without taking the lock, so they rely on this
 * hand-off to reach the right thread.
 */
#include "game/host/Host_Callbacks.hpp"

#include "engine/base/Log.hpp"
#include "engine/platform/KeyValueStore.hpp"
#include "engine/platform/MessageBox.hpp"
#include "game/app/GameState.hpp"

#include <climits>
#include <deque>
#include <mutex>

namespace Host_Callbacks
{

namespace
{
struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> calls;
    // A default id matches no running thread, so On_Game_Thread is false until Set_Game_Thread has
    // been called.
    std::thread::id gameThread;
};
Queue& queue()
{
    static Queue q;
    return q;
}

void storeAdAvailable(bool available)
{
    auto& store = engine::KeyValueStore::instance();
    store.setBoolForKey(Ad_Available_Key, available);
    store.flush();
}
} // namespace

int Parse_View_Scale(std::string_view text)
{
    // Wider than int: n is at most INT_MAX before each step, so n * 10 + 9 cannot overflow.
    long long n = 0;
    for (char c : text) {
        // "150%" gives 150, while "-5" and " 7" stop at once and give 0.
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        // Stop growing once past int: the rest of the digits cannot bring it back.
        if (n > INT_MAX) return INT_MAX;
    }
    return int(n);
}

void ScaleMyView(int n)
{
    ScalePixels = float(n);
    IsScaleWithAnimation = true;
    engine::logDebug("%d View Scale", n);
}

void saveShareCallback() { engine::logDebug("Sharing Done"); }

void isAdColonyAdAvailable()
{
    engine::MessageBox::show("AdColony ad Available", "AdColony ad Available");
    storeAdAvailable(true);
}

void AdColonyVideoShown()
{
    engine::MessageBox::show("AdColony Video Compelte", "AdColony Video Compelte");
    storeAdAvailable(false);
}

void Set_Game_Thread(std::thread::id id)
{
    std::lock_guard lock(queue().mutex);
    queue().gameThread = id;
}

bool On_Game_Thread()
{
    std::lock_guard lock(queue().mutex);
    return queue().gameThread == std::this_thread::get_id();
}

void Deliver(std::function<void()> call)
{
    // On_Game_Thread has released the mutex by now. Run_Pending locks it again, and std::mutex is
    // not recursive.
    if (On_Game_Thread()) {
        Run_Pending(); // what came earlier from other threads goes first
        call();
        return;
    }
    std::lock_guard lock(queue().mutex);
    queue().calls.push_back(std::move(call));
}

void Run_Pending()
{
    std::deque<std::function<void()>> calls;
    {
        std::lock_guard lock(queue().mutex);
        // Empties the shared queue in one step; calls that other threads add from here on wait for
        // the next run.
        calls.swap(queue().calls);
    }
    // Outside the lock: a call may deliver another one.
    for (auto& call : calls)
        call();
}

void Reset()
{
    std::lock_guard lock(queue().mutex);
    queue().calls.clear();
    queue().gameThread = {};
}

} // namespace Host_Callbacks

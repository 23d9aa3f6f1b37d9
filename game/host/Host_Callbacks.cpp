#include "game/host/Host_Callbacks.hpp"

#include "engine/base/GameThread.hpp"
#include "engine/base/Log.hpp"
#include "engine/platform/KeyValueStore.hpp"
#include "engine/platform/MessageBox.hpp"
#include "game/app/GameState.hpp"

#include <algorithm>
#include <climits>
#include <deque>
#include <mutex>

namespace Host_Callbacks
{

namespace
{
struct Pending {
    Call_Kind kind;
    std::function<void()> call;
};

struct Queue {
    std::mutex mutex;
    std::deque<Pending> calls;
    size_t events = 0; // touches and back keys among `calls`
    std::thread::id gameThread;
    // Counted on the host's threads, logged on the game's (the log is single-threaded).
    size_t droppedBeforeStart = 0;
    bool full = false;         // events are being dropped until the queue drains
    bool fullReported = false; // that episode's line is written
};
Queue& queue()
{
    static Queue q;
    return q;
}

bool isEvent(Call_Kind kind) { return kind == Call_Kind::Touch || kind == Call_Kind::Back_Key; }

// A failed write leaves the value in memory only: the next callback writes it again.
bool g_storeUnsaved = false;

void storeAdAvailable(bool available)
{
    auto& store = engine::KeyValueStore::instance();
    // Every write is an fsync: an unchanged value is not written again.
    if (!g_storeUnsaved && store.hasKey(Ad_Available_Key) &&
        store.getBoolForKey(Ad_Available_Key) == available)
        return;
    g_storeUnsaved = !store.setBoolForKey(Ad_Available_Key, available); // writes the file
}

// The lines Deliver could not write itself (game's thread).
void reportDrops()
{
    Queue& q = queue();
    size_t early = 0;
    bool full = false;
    size_t waiting = 0;
    {
        std::lock_guard lock(q.mutex);
        std::swap(early, q.droppedBeforeStart);
        full = q.full && !q.fullReported;
        q.fullReported = q.fullReported || full;
        waiting = q.calls.size();
    }
    if (early > 0)
        engine::logInfo("host calls: %zu touches and back keys came before the game started, dropped", early);
    if (full)
        engine::logWarning(
            "host calls: %zu waiting, the queue is full; touches and back keys are dropped until it drains",
            waiting);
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
    {
        std::lock_guard lock(queue().mutex);
        queue().gameThread = id;
    }
    // The engine's own checks see the same thread.
    engine::setGameThread(id);
}

bool On_Game_Thread()
{
    std::lock_guard lock(queue().mutex);
    return queue().gameThread == std::this_thread::get_id();
}

void Deliver(Call_Kind kind, std::function<void()> call)
{
    Queue& q = queue();
    std::unique_lock lock(q.mutex);
    const bool started = q.gameThread != std::thread::id();
    if (started && q.gameThread == std::this_thread::get_id() && q.calls.empty()) {
        lock.unlock(); // a call may deliver another one
        call();
        return;
    }
    if (isEvent(kind)) {
        if (!started) {
            ++q.droppedBeforeStart;
            return;
        }
        if (q.events >= Event_Capacity) {
            q.full = true;
            return;
        }
        ++q.events;
    } else {
        // The newer state goes last: what came between keeps its place before it.
        auto same =
            std::find_if(q.calls.begin(), q.calls.end(), [kind](const Pending& p) { return p.kind == kind; });
        if (same != q.calls.end()) q.calls.erase(same);
    }
    q.calls.push_back({kind, std::move(call)});
}

void Run_Pending()
{
    reportDrops();
    Queue& q = queue();
    // The share is of what waits now: calls that come during the frame wait for the next.
    size_t share = 0;
    {
        std::lock_guard lock(q.mutex);
        share = std::min(q.calls.size(), Frame_Share);
    }
    for (; share > 0; --share) {
        Pending next;
        {
            std::lock_guard lock(q.mutex);
            if (q.calls.empty()) break;
            next = std::move(q.calls.front());
            q.calls.pop_front();
            if (isEvent(next.kind)) --q.events;
        }
        // Outside the lock: a call may deliver another one.
        next.call();
    }
    std::lock_guard lock(q.mutex);
    if (q.calls.empty()) q.full = q.fullReported = false;
}

size_t Pending_Count()
{
    std::lock_guard lock(queue().mutex);
    return queue().calls.size();
}

void Reset()
{
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    q.calls.clear();
    q.events = 0;
    q.gameThread = {};
    q.droppedBeforeStart = 0;
    q.full = q.fullReported = false;
}

} // namespace Host_Callbacks

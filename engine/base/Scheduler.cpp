/*
 * Runs per-frame callbacks and interval timers, grouped by target so that a group can be paused or
 * dropped together. Scheduling fills an update list sorted by priority and a timer list; update()
 * walks a snapshot of each, updates first, then the timers that are due. Removal sets a flag that
 * the running snapshots check, and compactIfIdle erases flagged entries once no update is in
 * progress. Pause state is kept per target in m_targets, and dropIfUnused forgets a target that is
 * neither paused nor has live entries.
 */
#include "engine/base/Scheduler.hpp"

#include <algorithm>
#include <cmath>

namespace engine
{

struct Scheduler::UpdateEntry {
    Ref* target;
    int priority;
    Callback callback;
    bool removed = false;
    bool fresh = false; // scheduled during the current update
};

struct Scheduler::Timer {
    Ref* target;
    std::string key;
    // Shared: a call may schedule its own key anew (a new callback) while it runs.
    std::shared_ptr<const Callback> callback;
    double interval;
    unsigned repeat;
    double delay;
    double elapsed = 0;   // towards the next call
    // Kept apart from elapsed, which is cut down to a remainder at each call and so cannot tell
    // the callback how much time really passed.
    double sinceLast = 0; // handed to the callback
    unsigned timesExecuted = 0;
    bool useDelay = false;
    bool removed = false;
    bool fresh = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

bool Scheduler::pausedTarget(Ref* target) const
{
    if (!target) return false;
    auto it = m_targets.find(target);
    return it != m_targets.end() && it->second.paused;
}

void Scheduler::scheduleUpdate(Ref* target, int priority, Callback callback, bool paused)
{
    if (!m_targets.count(target) && target) m_targets[target].paused = paused;
    // The old entry is retired rather than edited: its place in the list depends on its priority,
    // and its callback may be the one running now.
    for (auto& e : m_updates)
        if (e->target == target && !e->removed) e->removed = true;
    auto entry = std::make_shared<UpdateEntry>();
    entry->target = target;
    entry->priority = priority;
    entry->callback = std::move(callback);
    entry->fresh = m_updating > 0;
    // After every live entry of equal priority: equal priorities run in order scheduled.
    auto pos = std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                                [](int p, const std::shared_ptr<UpdateEntry>& e) { return p < e->priority; });
    m_updates.insert(pos, std::move(entry));
    compactIfIdle();
}

void Scheduler::unscheduleUpdate(Ref* target)
{
    for (auto& e : m_updates)
        if (e->target == target) e->removed = true;
    compactIfIdle();
    dropIfUnused(target);
}

bool Scheduler::isUpdateScheduled(Ref* target) const
{
    return std::any_of(m_updates.begin(), m_updates.end(),
                       [&](const auto& e) { return e->target == target && !e->removed; });
}

void Scheduler::schedule(Ref* target, const std::string& key, Callback callback, float interval,
                         unsigned repeat, float delay, bool paused)
{
    if (target && !m_targets.count(target)) m_targets[target].paused = paused;
    for (auto& t : m_timers) {
        // A timer on its last call is already marked removed, so a callback that schedules its own
        // key again gets past this test and receives a new timer.
        if (t->target == target && t->key == key && !t->removed) {
            // Same key again: new parameters, clock restarted, place kept.
            t->callback = std::make_shared<const Callback>(std::move(callback));
            // A negative interval counts as 0, which means every frame.
            t->interval = std::max(0.0f, interval);
            t->repeat = repeat;
            t->delay = std::max(0.0f, delay);
            // Without a delay the first wait is one interval.
            t->useDelay = delay > 0;
            t->elapsed = 0;
            t->sinceLast = 0;
            t->timesExecuted = 0;
            return;
        }
    }
    auto t = std::make_shared<Timer>();
    t->target = target;
    t->key = key;
    t->callback = std::make_shared<const Callback>(std::move(callback));
    t->interval = std::max(0.0f, interval);
    t->repeat = repeat;
    t->delay = std::max(0.0f, delay);
    t->useDelay = delay > 0;
    t->fresh = m_updating > 0;
    m_timers.push_back(std::move(t));
}

void Scheduler::scheduleOnce(Ref* target, const std::string& key, Callback callback, float delay, bool paused)
{
    // With repeat 0 the first call makes timesExecuted 1, which is greater than 0, so the timer is
    // removed. With delay 0 the due time is 0 and it fires in the next frame.
    schedule(target, key, std::move(callback), 0, 0, delay, paused);
}

void Scheduler::unschedule(Ref* target, const std::string& key)
{
    for (auto& t : m_timers)
        if (t->target == target && t->key == key) t->removed = true;
    compactIfIdle();
    dropIfUnused(target);
}

bool Scheduler::isScheduled(Ref* target, const std::string& key) const
{
    return std::any_of(m_timers.begin(), m_timers.end(),
                       [&](const auto& t) { return t->target == target && t->key == key && !t->removed; });
}

void Scheduler::unscheduleAllForTarget(Ref* target)
{
    for (auto& e : m_updates)
        if (e->target == target) e->removed = true;
    for (auto& t : m_timers)
        if (t->target == target) t->removed = true;
    compactIfIdle();
    dropIfUnused(target);
}

void Scheduler::unscheduleAll()
{
    for (auto& e : m_updates)
        e->removed = true;
    for (auto& t : m_timers)
        t->removed = true;
    compactIfIdle();
}

// Only compares the pointer and never follows it, so it can be called while the target is being
// destroyed. The explicit erase is needed because dropIfUnused keeps a paused target's state,
// which a new object at the same address would otherwise inherit.
void Scheduler::purgeTarget(Ref* target)
{
    unscheduleAllForTarget(target);
    m_targets.erase(target);
}

// Creates the state even when the target has no entries yet, so whatever is scheduled for it later
// starts out paused.
void Scheduler::pauseTarget(Ref* target)
{
    if (target) m_targets[target].paused = true;
}

void Scheduler::resumeTarget(Ref* target)
{
    auto it = m_targets.find(target);
    if (it != m_targets.end()) it->second.paused = false;
    compactIfIdle();
    dropIfUnused(target);
}

bool Scheduler::isTargetPaused(Ref* target) const { return pausedTarget(target); }

int Scheduler::entryCount(Ref* target) const
{
    int n = 0;
    for (auto& e : m_updates)
        if (!e->removed && (!target || e->target == target)) ++n;
    for (auto& t : m_timers)
        if (!t->removed && (!target || t->target == target)) ++n;
    return n;
}

void Scheduler::update(float dt)
{
    ++m_updating;
    // Snapshots: entries added meanwhile wait for the next frame; removed ones
    // are marked and skipped. The outermost update keeps its snapshots' room
    // from frame to frame, so a steady frame allocates nothing.
    std::vector<std::shared_ptr<UpdateEntry>> nestedUpdates;
    std::vector<std::shared_ptr<Timer>> nestedTimers;
    // A callback may call update() again. The nested run needs its own vectors, since the outer
    // loop is still walking the member ones.
    auto& updates = m_updating == 1 ? m_updateSnapshot : nestedUpdates;
    auto& timers = m_updating == 1 ? m_timerSnapshot : nestedTimers;
    updates.assign(m_updates.begin(), m_updates.end());
    for (auto& e : updates) {
        // Tested just before each call, because an earlier callback in this frame may have removed
        // the entry or paused its target.
        if (e->removed || e->fresh || pausedTarget(e->target)) continue;
        RefPtr<Ref> hold(e->target);
        // An entry's callback never changes (scheduling anew makes a new
        // entry), and the snapshot keeps the entry alive through the call.
        if (e->callback) e->callback(dt);
    }
    updates.clear();

    // Taken after the updates have run, so it can contain timers they have just scheduled. The
    // fresh flag holds those back until the next frame.
    timers.assign(m_timers.begin(), m_timers.end());
    for (auto& t : timers) {
        if (t->removed || t->fresh || pausedTarget(t->target)) continue;
        t->elapsed += dt;
        t->sinceLast += dt;
        double due = t->useDelay ? t->delay : t->interval;
        // The tolerance can let a call through slightly early. The small negative remainder then
        // lengthens the next wait, so the error does not build up.
        if (t->elapsed < due - kActionTimeEpsilon) continue;

        // Keep the remainder (no drift) but never owe more than one period.
        t->elapsed -= due;
        t->useDelay = false;
        // With interval 0.5 and a frame of 1.25, 0.75 is left here and fmod cuts it to 0.25: one
        // call, which is given 1.25. Interval 0 is handled first because fmod by zero gives NaN.
        if (t->interval <= 0)
            t->elapsed = 0;
        else if (t->elapsed >= t->interval)
            t->elapsed = std::fmod(t->elapsed, t->interval);
        float arg = float(t->sinceLast);
        t->sinceLast = 0;
        // With repeat 2 the calls count 1, 2, 3, and the third exceeds 2 and retires the timer.
        ++t->timesExecuted;
        // Marked before the call, so the call may schedule the same key anew.
        if (t->repeat != kRepeatForever && t->timesExecuted > t->repeat) t->removed = true;

        RefPtr<Ref> hold(t->target);
        // A copy of the shared pointer, because scheduling the same key from inside the call
        // replaces t->callback and would otherwise destroy the function while it runs.
        const std::shared_ptr<const Callback> cb = t->callback;
        if (cb && *cb) (*cb)(arg);
    }
    timers.clear();
    --m_updating;
    // Only the outermost update clears the flags, so a nested one cannot make entries added in
    // this frame eligible early.
    if (m_updating == 0) {
        for (auto& e : m_updates)
            e->fresh = false;
        for (auto& t : m_timers)
            t->fresh = false;
    }
    compactIfIdle();
}

void Scheduler::compactIfIdle()
{
    if (m_updating > 0) return;
    std::erase_if(m_updates, [](const auto& e) { return e->removed; });
    std::erase_if(m_timers, [](const auto& t) { return t->removed; });
}

// A paused target keeps its state even with no entries, so the pause still holds for what is
// scheduled next.
void Scheduler::dropIfUnused(Ref* target)
{
    auto it = m_targets.find(target);
    if (it == m_targets.end() || it->second.paused) return;
    for (auto& e : m_updates)
        if (e->target == target && !e->removed) return;
    for (auto& t : m_timers)
        if (t->target == target && !t->removed) return;
    m_targets.erase(it);
}

} // namespace engine

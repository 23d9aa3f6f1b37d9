#pragma once
// Timed calls, stepped once per frame by the director (after the action manager).
// Order inside a frame: every per-frame update, by priority (lower first; equal
// priority in the order scheduled), then every custom call that is due, in the
// order scheduled.
// Targets: any Ref (usually a Node), used to group entries for pause, resume and
// unschedule-all. The scheduler does not own targets; it holds a reference to a
// target for the length of each call, so a call may remove or release its own
// node. A Node unschedules itself when destroyed. (Un)scheduling from inside a
// call is safe; entries added during a frame first run in the next frame.
// Times in seconds. A custom call with interval I fires first after `delay`
// (when delay > 0) or after I, then every I seconds (0 = every frame), `repeat`
// more times (kRepeatForever: until unscheduled). At most one call per entry
// per frame; the remainder carries over, so long runs do not drift. The callback
// gets the time since its previous call (since scheduling for the first call).
#include "engine/base/Ref.hpp"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine
{

// A custom call's repeat count that means until unscheduled.
constexpr unsigned kRepeatForever = 0xffffffffu;

// Time tolerance for "has this duration elapsed" tests (timers here, actions and
// transitions above): absorbs float rounding of frame times (3 x 0.1f does not
// reach 0.3f exactly).
constexpr double kActionTimeEpsilon = 1e-5;

class Scheduler
{
  public:
    using Callback = std::function<void(float dt)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Per-frame update of `target` with the frame time. A second call for the
    // same target replaces the callback and priority. `paused` applies only when
    // the target has no entries yet (a node outside the running scene passes true).
    void scheduleUpdate(Ref* target, int priority, Callback callback, bool paused = false);
    void unscheduleUpdate(Ref* target);
    bool isUpdateScheduled(Ref* target) const;

    // Custom call `key` of `target` (see the header comment for timing).
    // Re-scheduling an existing key replaces callback, interval, repeat and delay
    // and restarts its clock. target may be null (global calls; never paused).
    void schedule(Ref* target, const std::string& key, Callback callback, float interval, unsigned repeat,
                  float delay, bool paused = false);
    // One call after `delay` seconds (0: in the next frame).
    void scheduleOnce(Ref* target, const std::string& key, Callback callback, float delay,
                      bool paused = false);
    void unschedule(Ref* target, const std::string& key);
    bool isScheduled(Ref* target, const std::string& key) const;

    // Update and every custom call of the target.
    void unscheduleAllForTarget(Ref* target);
    // Everything, every target.
    void unscheduleAll();
    // For a destructor: unscheduleAllForTarget and forget the pause state.
    void purgeTarget(Ref* target);

    // A paused target's calls do not run and its clocks stand still.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    // One frame of `dt` seconds.
    void update(float dt);

    // Number of live entries (update + custom) of a target (null: all targets).
    int entryCount(Ref* target = nullptr) const;

  private:
    struct UpdateEntry;
    struct Timer;
    struct TargetState {
        bool paused = false;
    };

    bool pausedTarget(Ref* target) const;
    void compactIfIdle();
    void dropIfUnused(Ref* target);

    std::vector<std::shared_ptr<UpdateEntry>> m_updates; // by priority, then order scheduled
    std::vector<std::shared_ptr<Timer>> m_timers;        // in order scheduled
    std::unordered_map<Ref*, TargetState> m_targets;     // pause state
    // The outermost update's snapshots of the two lists (empty between frames).
    std::vector<std::shared_ptr<UpdateEntry>> m_updateSnapshot;
    std::vector<std::shared_ptr<Timer>> m_timerSnapshot;
    int m_updating = 0;
};

} // namespace engine

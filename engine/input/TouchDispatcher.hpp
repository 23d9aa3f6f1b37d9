#pragma once
// Touch and back-key dispatch. Owned by the director (Director::getTouchDispatcher()).
//
// The drivers (engine/runtime) call handleTouchesBegan / Moved / Ended / Cancelled with
// the touches of one event (id + position in view coordinates: window points,
// origin top left) and dispatchBackKey() for Escape / Android back.
//
// Two kinds of touch handlers:
// - Targeted (one touch at a time; menus). Called in priority order (lower
//   value first; equal priority in the order added). A handler claims a touch
//   by returning true from touchBegan; it then gets moved / ended / cancelled
//   for that touch only. A swallowing handler takes a touch it claimed away from
//   every later handler.
// - All-at-once (standard; screen layers). After the targeted handlers, each
//   gets the set of this event's touches that nobody swallowed (in priority
//   order, then order added), and is not called when that set is empty.
//   Like a targeted handler, it gets moved / ended / cancelled only for the
//   touches whose began it received: a screen that replaced another while a
//   finger was down does not see that finger's lift as a tap of its own.
// Handlers added during a dispatch are first called for the next event;
// handlers removed during a dispatch are not called any more. The dispatcher
// does not own handlers: it holds a reference to a handler (when it is a Ref)
// for the length of each call, so a handler may remove itself, its node or
// replace the scene. A Layer removes its own registrations when it leaves the
// running scene or is destroyed.
// While suspended (the director runs a transition) or disabled, no touch or
// back key is dispatched: began events are dropped and their later events
// ignored; touches that were down already are forgotten when they end.
#include "engine/base/Ref.hpp"
#include "engine/input/Touch.hpp"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace engine
{

// One touch of a platform event.
struct TouchPoint {
    int id = 0;
    Vec2 view; // window points, origin top left
};

class TargetedTouchDelegate
{
  public:
    virtual ~TargetedTouchDelegate() = default;
    // True claims the touch.
    virtual bool touchBegan(Touch* touch) = 0;
    virtual void touchMoved(Touch* touch) {}
    virtual void touchEnded(Touch* touch) {}
    virtual void touchCancelled(Touch* touch) {}
};

class StandardTouchDelegate
{
  public:
    virtual ~StandardTouchDelegate() = default;
    // Never called with an empty set.
    virtual void touchesBegan(const std::vector<Touch*>& touches) {}
    virtual void touchesMoved(const std::vector<Touch*>& touches) {}
    virtual void touchesEnded(const std::vector<Touch*>& touches) {}
    virtual void touchesCancelled(const std::vector<Touch*>& touches) {}
};

class KeypadDelegate
{
  public:
    virtual ~KeypadDelegate() = default;
    virtual void backKeyPressed() {}
    virtual void menuKeyPressed() {}
};

class TouchDispatcher
{
  public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // [Registration] Adding a handler that is already registered only updates
    // its priority (and swallow flag).
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    void addStandardDelegate(StandardTouchDelegate* delegate, int priority = 0);
    void removeDelegate(TargetedTouchDelegate* delegate);
    void removeDelegate(StandardTouchDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const TargetedTouchDelegate* delegate) const;
    bool isRegistered(const StandardTouchDelegate* delegate) const;

    // Back key handlers, called in the order added.
    void addKeypadDelegate(KeypadDelegate* delegate);
    void removeKeypadDelegate(KeypadDelegate* delegate);
    bool isRegistered(const KeypadDelegate* delegate) const;

    // [Platform input] One event's touches (one or more). A began for an id
    // that is still down first cancels the old touch. Moved / ended / cancelled
    // for unknown ids are ignored.
    void handleTouchesBegan(const std::vector<TouchPoint>& touches);
    void handleTouchesMoved(const std::vector<TouchPoint>& touches);
    void handleTouchesEnded(const std::vector<TouchPoint>& touches);
    void handleTouchesCancelled(const std::vector<TouchPoint>& touches);
    // Escape / Android back: every keypad handler's backKeyPressed.
    void dispatchBackKey();
    void dispatchMenuKey();

    // Off: no dispatch at all (the game switches touches off before leaving).
    void setDispatchEvents(bool enabled) { m_enabled = enabled; }
    bool isDispatchEvents() const { return m_enabled; }
    // Set by the director while a transition runs.
    void setSuspended(bool suspended);
    bool isSuspended() const { return m_suspended; }

    // How a view point becomes a design point for the touches made from now on
    // (the director sets its own; without one both are the same).
    void setViewToDesign(std::function<Vec2(Vec2)> convert);

    // Touches currently down (and tracked).
    int activeTouchCount() const;
    // Cancels every tracked touch (handlers that claimed one get cancelled).
    void cancelAllTouches();

  private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Handler;
    struct Active {
        RefPtr<Touch> touch;
        bool dead = false;      // began while dispatch was off: never dispatched
        bool swallowed = false; // a targeted handler swallowed it at began
        std::vector<std::weak_ptr<Handler>> claimedBy;
        std::vector<std::weak_ptr<Handler>> seenBy; // all-at-once handlers that got its began
    };
    void dispatch(Phase phase, const std::vector<TouchPoint>& points);
    void dispatchPhase(Phase phase, std::vector<Touch*>& touches);
    bool blocked() const { return !m_enabled || m_suspended; }
    void removeHandler(const void* identity, bool targeted);
    std::vector<std::shared_ptr<Handler>> snapshot(bool targeted) const;

    std::vector<std::shared_ptr<Handler>> m_targeted;
    std::vector<std::shared_ptr<Handler>> m_standard;
    struct Keypad {
        KeypadDelegate* delegate;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Keypad>> m_keypad;
    std::map<int, Active> m_active;
    unsigned long long m_nextOrder = 0;
    std::function<Vec2(Vec2)> m_viewToDesign = [](Vec2 view) { return view; };
    bool m_enabled = true;
    bool m_suspended = false;
};

} // namespace engine

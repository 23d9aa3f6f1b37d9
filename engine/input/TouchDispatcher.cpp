/*
 * Turns raw touch points into Touch objects and delivers them to delegates in priority order; back
 * and menu keys go to keypad delegates. dispatch() maintains m_active, the map from finger id to
 * touch, and hands live touches to dispatchPhase. That offers each touch to the targeted
 * delegates, which may claim and swallow it, then gives the rest to the standard delegates as a
 * group. Later phases reach only handlers recorded with the touch when it began. Delivery walks
 * copies of the lists and checks a removed flag, so delegates may unregister during a call.
 */
#include "engine/input/TouchDispatcher.hpp"

#include "engine/base/Log.hpp"

#include <algorithm>
#include <cassert>
#include <utility>

namespace engine
{

// Either targeted or standard is set, depending on the list it belongs to. Touches remember a
// handler by weak pointer, so a delegate removed and added again is a new handler and does not get
// the rest of an older touch.
struct TouchDispatcher::Handler {
    TargetedTouchDelegate* targeted = nullptr;
    StandardTouchDelegate* standard = nullptr;
    Ref* owner = nullptr; // held for the length of each call
    int priority = 0;
    bool swallows = false;
    unsigned long long order = 0;
    bool removed = false;
};

namespace
{

// Lower priority comes first, and equal priorities follow the order of registration. A handler
// keeps its order number when its priority changes: one with order 0 moved to priority 5 lands
// before one with order 1 already there.
template <class H> void insertSorted(std::vector<std::shared_ptr<H>>& list, std::shared_ptr<H> h)
{
    auto pos = std::upper_bound(list.begin(), list.end(), h, [](const auto& a, const auto& b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->order < b->order;
    });
    list.insert(pos, std::move(h));
}

} // namespace

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::setViewToDesign(std::function<Vec2(Vec2)> convert)
{
    assert(convert && "a view-to-design mapping is needed");
    // Where assert is compiled out, a null mapping is ignored and the present one stays.
    if (convert) m_viewToDesign = std::move(convert);
}

// [Registration]

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches)
{
    if (!delegate) return;
    for (auto it = m_targeted.begin(); it != m_targeted.end(); ++it) {
        if ((*it)->targeted == delegate) {
            // Holds the handler while it is out of the list, since erase drops the list's
            // reference. Reusing the same object keeps the touches it has already claimed.
            auto h = *it;
            h->swallows = swallowsTouches;
            if (h->priority != priority) {
                m_targeted.erase(it);
                h->priority = priority;
                insertSorted(m_targeted, h);
            }
            return;
        }
    }
    auto h = std::make_shared<Handler>();
    h->targeted = delegate;
    // Null when the delegate is not a Ref; then nothing holds it during a call. Registration
    // itself takes no reference, so a delegate must be removed before it is destroyed.
    h->owner = dynamic_cast<Ref*>(delegate);
    h->priority = priority;
    h->swallows = swallowsTouches;
    h->order = m_nextOrder++;
    insertSorted(m_targeted, h);
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority)
{
    if (!delegate) return;
    for (auto it = m_standard.begin(); it != m_standard.end(); ++it) {
        if ((*it)->standard == delegate) {
            auto h = *it;
            if (h->priority != priority) {
                m_standard.erase(it);
                h->priority = priority;
                insertSorted(m_standard, h);
            }
            return;
        }
    }
    auto h = std::make_shared<Handler>();
    h->standard = delegate;
    h->owner = dynamic_cast<Ref*>(delegate);
    h->priority = priority;
    h->order = m_nextOrder++;
    insertSorted(m_standard, h);
}

// Compares the address of the delegate's interface part. An object registered through both
// interfaces has one entry in each list, and the flag picks which of them goes.
void TouchDispatcher::removeHandler(const void* identity, bool targeted)
{
    auto& list = targeted ? m_targeted : m_standard;
    for (auto it = list.begin(); it != list.end(); ++it) {
        const void* id =
            targeted ? static_cast<const void*>((*it)->targeted) : static_cast<const void*>((*it)->standard);
        if (id == identity) {
            (*it)->removed = true; // a dispatch in progress skips it from now on
            list.erase(it);
            return;
        }
    }
}

void TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate) { removeHandler(delegate, true); }
void TouchDispatcher::removeDelegate(StandardTouchDelegate* delegate) { removeHandler(delegate, false); }

// Marks before clearing, because a dispatch in progress has its own copy of the list and learns of
// the removal only through the flag.
void TouchDispatcher::removeAllDelegates()
{
    for (auto& h : m_targeted)
        h->removed = true;
    for (auto& h : m_standard)
        h->removed = true;
    for (auto& k : m_keypad)
        k->removed = true;
    m_targeted.clear();
    m_standard.clear();
    m_keypad.clear();
}

bool TouchDispatcher::isRegistered(const TargetedTouchDelegate* delegate) const
{
    return std::any_of(m_targeted.begin(), m_targeted.end(),
                       [&](const auto& h) { return h->targeted == delegate; });
}

bool TouchDispatcher::isRegistered(const StandardTouchDelegate* delegate) const
{
    return std::any_of(m_standard.begin(), m_standard.end(),
                       [&](const auto& h) { return h->standard == delegate; });
}

void TouchDispatcher::addKeypadDelegate(KeypadDelegate* delegate)
{
    if (!delegate || isRegistered(delegate)) return;
    m_keypad.push_back(std::make_shared<Keypad>(Keypad{delegate}));
}

void TouchDispatcher::removeKeypadDelegate(KeypadDelegate* delegate)
{
    for (auto it = m_keypad.begin(); it != m_keypad.end(); ++it) {
        if ((*it)->delegate == delegate) {
            (*it)->removed = true;
            m_keypad.erase(it);
            return;
        }
    }
}

bool TouchDispatcher::isRegistered(const KeypadDelegate* delegate) const
{
    return std::any_of(m_keypad.begin(), m_keypad.end(),
                       [&](const auto& k) { return k->delegate == delegate; });
}

// [Dispatch]

void TouchDispatcher::setSuspended(bool suspended) { m_suspended = suspended; }

// Dead touches are still tracked until their finger goes up, but are not counted.
int TouchDispatcher::activeTouchCount() const
{
    return int(std::count_if(m_active.begin(), m_active.end(), [](const auto& a) { return !a.second.dead; }));
}

// Copies the pointers and not the handlers, so a removed flag set during the dispatch shows
// through the copy.
std::vector<std::shared_ptr<TouchDispatcher::Handler>> TouchDispatcher::snapshot(bool targeted) const
{
    return targeted ? m_targeted : m_standard;
}

void TouchDispatcher::handleTouchesBegan(const std::vector<TouchPoint>& t) { dispatch(Phase::Began, t); }
void TouchDispatcher::handleTouchesMoved(const std::vector<TouchPoint>& t) { dispatch(Phase::Moved, t); }
void TouchDispatcher::handleTouchesEnded(const std::vector<TouchPoint>& t) { dispatch(Phase::Ended, t); }
void TouchDispatcher::handleTouchesCancelled(const std::vector<TouchPoint>& t)
{
    dispatch(Phase::Cancelled, t);
}

void TouchDispatcher::dispatch(Phase phase, const std::vector<TouchPoint>& points)
{
    // Keeps the touches alive through delivery, even if a callback empties m_active. Collecting
    // them first also lets a standard handler get all the points of one event in a single call.
    std::vector<RefPtr<Touch>> held;
    for (const TouchPoint& p : points) {
        auto it = m_active.find(p.id);
        if (phase == Phase::Began) {
            if (it != m_active.end()) {
                // The platform lost this finger's end: close the old touch first.
                if (!it->second.dead && !blocked()) {
                    std::vector<Touch*> stale{it->second.touch.get()};
                    // The callback may drop the map's reference while stale holds only a raw
                    // pointer.
                    RefPtr<Touch> hold = it->second.touch;
                    dispatchPhase(Phase::Cancelled, stale);
                }
                // Erased by id because the cancel callbacks may have changed the map and
                // invalidated the iterator.
                m_active.erase(p.id);
            }
            Active a;
            a.touch = Touch::create(p.id, p.view, m_viewToDesign(p.view));
            // A touch that begins while blocked is recorded as dead, so its later moves and its
            // end are absorbed without reaching a handler, even if the block is lifted meanwhile.
            a.dead = blocked();
            if (!a.dead) held.push_back(a.touch);
            m_active.emplace(p.id, std::move(a));
            continue;
        }
        // No began is on record for this finger, or its touch was already cancelled.
        if (it == m_active.end()) continue;
        it->second.touch->setTouchInfo(p.id, p.view, m_viewToDesign(p.view));
        if (it->second.dead || blocked()) {
            // Being blocked once silences the touch for good. The entry stays until the finger
            // ends or is cancelled, so the remaining moves are still recognized.
            it->second.dead = true;
            if (phase != Phase::Moved) m_active.erase(it);
            continue;
        }
        held.push_back(it->second.touch);
    }
    if (!held.empty()) {
        std::vector<Touch*> touches;
        for (auto& t : held)
            touches.push_back(t.get());
        dispatchPhase(phase, touches);
    }
    // Entries go only after delivery, because dispatchPhase reads the claims from them. The touch
    // is compared as well as the id, since a callback may have started a new touch with the same
    // id.
    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        for (auto& t : held) {
            auto it = m_active.find(t->getId());
            if (it != m_active.end() && it->second.touch == t) m_active.erase(it);
        }
    }
}

void TouchDispatcher::dispatchPhase(Phase phase, std::vector<Touch*>& touches)
{
    std::vector<Touch*> remaining;
    // Both lists as they were when the event arrived.
    auto targeted = snapshot(true);
    auto standard = snapshot(false);
    for (Touch* t : touches) {
        bool swallowed = false;
        if (phase == Phase::Began) {
            // Several handlers may claim one touch until one swallows it. If A at priority 0
            // claims and B at 1 claims and swallows, both get the later phases, while C at 2 and
            // the standard handlers see nothing of it.
            for (auto& h : targeted) {
                if (h->removed) continue;
                RefPtr<Ref> hold(h->owner);
                bool claimed = h->targeted->touchBegan(t);
                // A handler that unregistered inside its own touchBegan gets no claim.
                if (!claimed || h->removed) continue;
                // Looked up again after each call, since the callback may have erased the entry.
                // The pointer test catches a new touch under the same finger id.
                auto it = m_active.find(t->getId());
                if (it == m_active.end() || it->second.touch.get() != t) break; // cancelled meanwhile
                it->second.claimedBy.push_back(h);
                if (h->swallows) {
                    it->second.swallowed = true;
                    swallowed = true;
                    break;
                }
            }
        } else {
            auto it = m_active.find(t->getId());
            if (it == m_active.end() || it->second.touch.get() != t) continue;
            swallowed = it->second.swallowed;
            // Copied out before any call, because a callback may erase the entry that owns
            // claimedBy.
            std::vector<std::shared_ptr<Handler>> claimants;
            for (auto& w : it->second.claimedBy)
                if (auto h = w.lock()) claimants.push_back(h);
            // Walks the list and not the claims, so later phases follow the current priorities
            // rather than the order of claiming.
            for (auto& h : targeted) {
                if (h->removed) continue;
                if (std::find(claimants.begin(), claimants.end(), h) == claimants.end()) continue;
                RefPtr<Ref> hold(h->owner);
                switch (phase) {
                case Phase::Moved:
                    h->targeted->touchMoved(t);
                    break;
                case Phase::Ended:
                    h->targeted->touchEnded(t);
                    break;
                case Phase::Cancelled:
                    h->targeted->touchCancelled(t);
                    break;
                case Phase::Began:
                    break;
                }
            }
        }
        // The swallowed state is stored with the touch, so it stays hidden from the standard
        // handlers in every later phase too.
        if (!swallowed) remaining.push_back(t);
    }
    if (remaining.empty()) return;
    for (auto& h : standard) {
        if (h->removed) continue;
        // Began goes to every handler; the rest only to handlers that saw the began.
        std::vector<Touch*> mine;
        for (Touch* t : remaining) {
            auto it = m_active.find(t->getId());
            // Checked for each handler, because an earlier one may have cancelled the touch.
            if (it == m_active.end() || it->second.touch.get() != t) continue;
            auto& seen = it->second.seenBy;
            if (phase == Phase::Began) {
                // Recorded before the call, so a cancel made inside touchesBegan can reach this
                // handler too.
                seen.push_back(h);
                mine.push_back(t);
            } else if (std::any_of(seen.begin(), seen.end(), [&](const auto& w) { return w.lock() == h; })) {
                mine.push_back(t);
            }
        }
        if (mine.empty()) continue;
        RefPtr<Ref> hold(h->owner);
        switch (phase) {
        case Phase::Began:
            h->standard->touchesBegan(mine);
            break;
        case Phase::Moved:
            h->standard->touchesMoved(mine);
            break;
        case Phase::Ended:
            h->standard->touchesEnded(mine);
            break;
        case Phase::Cancelled:
            h->standard->touchesCancelled(mine);
            break;
        }
    }
}

// Gathers the live touches before calling out, as callbacks may change the map. While blocked, the
// touches are forgotten without a call. Clearing also drops dead ones, and later events for those
// fingers are ignored until a new began.
void TouchDispatcher::cancelAllTouches()
{
    std::vector<RefPtr<Touch>> held;
    for (auto& [id, a] : m_active)
        if (!a.dead) held.push_back(a.touch);
    if (!held.empty() && !blocked()) {
        std::vector<Touch*> touches;
        for (auto& t : held)
            touches.push_back(t.get());
        dispatchPhase(Phase::Cancelled, touches);
    }
    m_active.clear();
}

// [Keys]

void TouchDispatcher::dispatchBackKey()
{
    if (blocked()) return;
    // A copy, so a callback may add or remove keypad delegates. One added now waits for the next
    // key, one removed is skipped, and no delegate can stop the key from reaching the others.
    auto list = m_keypad;
    for (auto& k : list) {
        if (k->removed) continue;
        RefPtr<Ref> hold(dynamic_cast<Ref*>(k->delegate));
        k->delegate->backKeyPressed();
    }
}

void TouchDispatcher::dispatchMenuKey()
{
    if (blocked()) return;
    // Works on a copy for the same reason as the back key.
    auto list = m_keypad;
    for (auto& k : list) {
        if (k->removed) continue;
        RefPtr<Ref> hold(dynamic_cast<Ref*>(k->delegate));
        k->delegate->menuKeyPressed();
    }
}

} // namespace engine

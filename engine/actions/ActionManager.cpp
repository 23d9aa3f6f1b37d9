/*
 * Keeps a list of elements, one per target, with a map from target to list node for lookup.
 * Removal works in two phases: an entry is flagged removed first, and compact() erases flagged
 * entries only when no update is running. That keeps indices and list iterators valid while
 * actions run code that adds or removes other actions. Lookups and counts skip flagged entries, so
 * a removal is visible at once.
 */
#include "engine/actions/ActionManager.hpp"

#include "engine/actions/Action.hpp"
#include "engine/base/Log.hpp"
#include "engine/scene/Node.hpp"

#include <algorithm>
#include <cassert>

namespace engine
{

// Running actions are told to forget their targets rather than stopped, so no stop() code runs
// during destruction.
ActionManager::~ActionManager()
{
    // Actions outlive the manager only when someone else holds them.
    for (auto& e : m_elements)
        for (auto& a : e.actions)
            if (!a.removed) a.action->forgetTarget();
}

ActionManager::Element* ActionManager::find(Node* target) const
{
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : &*it->second;
}

// The paused argument is used only when a new element is made; an existing element keeps its own
// state.
void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    assert(action && target && "addAction: null action or target");
    if (!action || !target) return;
    if (action->isRunning()) {
        logError("ActionManager: action is already running; run a clone() instead");
        return;
    }
    Element* e = find(target);
    if (!e) {
        m_elements.push_back(Element{});
        auto it = std::prev(m_elements.end());
        it->target = target;
        it->paused = paused;
        m_index[target] = it;
        e = &*it;
    } else if (e->removed) {
        e->removed = false; // revived during an update: its old entries stay removed
    }
    RefPtr<Action> hold(action);
    // The entry is stored before the action starts, so code run by the start already finds it. It
    // is fresh only when added inside an update, which makes that update skip it.
    e->actions.push_back(Entry{hold, false, m_updating > 0});
    action->startWithTarget(target);
}

// The flag is set before stop(), so a nested removal of the same entry returns early. The local
// reference keeps the action alive even if nested code erases the entry.
void ActionManager::removeEntry(Element& element, size_t index)
{
    Entry& entry = element.actions[index];
    if (entry.removed) return;
    entry.removed = true;
    RefPtr<Action> a = entry.action;
    if (a->isRunning()) a->stop();
    compact();
}

void ActionManager::removeAllActions()
{
    // Works on a copy of the targets, because each removal may compact the list and erase elements
    // being walked. A target that is gone by its turn is simply not found.
    std::vector<Node*> targets;
    for (auto& e : m_elements)
        targets.push_back(e.target);
    for (Node* t : targets)
        removeAllActionsFromTarget(t);
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    Element* e = find(target);
    if (!e) return;
    std::vector<RefPtr<Action>> stopping;
    for (auto& a : e->actions) {
        if (a.removed) continue;
        a.removed = true;
        stopping.push_back(a.action);
    }
    // Stop after the bookkeeping: a stop may run more engine code.
    for (auto& a : stopping)
        if (a->isRunning()) a->stop();
    compact();
}

// Outside an update the element is erased at once. During one it stays in the list, flagged and
// without a target, until the final compact().
void ActionManager::purgeTarget(Node* target)
{
    Element* e = find(target);
    if (!e) return;
    for (auto& a : e->actions) {
        if (!a.removed) a.action->forgetTarget();
        a.removed = true;
    }
    e->removed = true;
    e->paused = false;
    if (m_updating == 0) {
        // The list node goes first, since its iterator is read from the map entry erased next.
        m_elements.erase(m_index[target]);
        m_index.erase(target);
    } else {
        // Keep the list node for the running update but free the key for a new
        // node at the same address.
        m_index.erase(target);
        e->target = nullptr;
    }
}

void ActionManager::removeAction(Action* action)
{
    if (!action) return;
    for (auto& e : m_elements) {
        for (size_t i = 0; i < e.actions.size(); ++i) {
            if (!e.actions[i].removed && e.actions[i].action.get() == action) {
                removeEntry(e, i);
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (!e->actions[i].removed && e->actions[i].action->getTag() == tag) {
            removeEntry(*e, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target)
{
    Element* e = find(target);
    if (!e) return;
    std::vector<RefPtr<Action>> stopping;
    for (auto& a : e->actions) {
        if (a.removed || a.action->getTag() != tag) continue;
        a.removed = true;
        stopping.push_back(a.action);
    }
    // As for a whole target: stop after the bookkeeping.
    for (auto& a : stopping)
        if (a->isRunning()) a->stop();
    compact();
}

Action* ActionManager::getActionByTag(int tag, Node* target) const
{
    Element* e = find(target);
    if (!e) return nullptr;
    for (auto& a : e->actions)
        if (!a.removed && a.action->getTag() == tag) return a.action.get();
    return nullptr;
}

int ActionManager::numberOfRunningActionsInTarget(Node* target) const
{
    Element* e = find(target);
    if (!e) return 0;
    return int(
        std::count_if(e->actions.begin(), e->actions.end(), [](const Entry& a) { return !a.removed; }));
}

int ActionManager::totalRunningActions() const
{
    int n = 0;
    for (auto& e : m_elements)
        for (auto& a : e.actions)
            if (!a.removed) ++n;
    return n;
}

std::vector<Node*> ActionManager::steppedTargets() const
{
    std::vector<Node*> out;
    for (auto& e : m_elements) {
        if (e.removed || e.paused) continue;
        if (std::any_of(e.actions.begin(), e.actions.end(), [](const Entry& a) { return !a.removed; }))
            out.push_back(e.target);
    }
    return out;
}

void ActionManager::pauseTarget(Node* target)
{
    if (!target) return;
    Element* e = find(target);
    if (!e) {
        // Remember the pause for actions run later.
        m_elements.push_back(Element{});
        auto it = std::prev(m_elements.end());
        it->target = target;
        m_index[target] = it;
        e = &*it;
    }
    e->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    Element* e = find(target);
    if (!e) return;
    e->paused = false;
    compact();
}

bool ActionManager::isTargetPaused(Node* target) const
{
    Element* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt)
{
    // A counter rather than a flag, so a nested update cannot trigger compaction under the outer
    // one.
    ++m_updating;
    // std::list: elements appended during the loop are visited too, but all
    // their actions are fresh and wait for the next frame.
    for (auto it = m_elements.begin(); it != m_elements.end(); ++it) {
        Element& e = *it;
        if (e.removed || e.paused || !e.target) continue;
        RefPtr<Node> holdTarget(e.target);
        // Indexing with a fresh size check tolerates growth of the vector during a step. Entries
        // are not erased meanwhile, so i still names the same action after step() returns.
        for (size_t i = 0; i < e.actions.size(); ++i) {
            // Checked before each action, because the previous one may have paused or purged this
            // target.
            if (e.removed || e.paused) break;
            if (e.actions[i].removed || e.actions[i].fresh) continue;
            RefPtr<Action> a = e.actions[i].action; // e.actions may grow during step
            a->step(dt);
            // An action removed during its own step has already been dealt with, so it must not be
            // finished a second time.
            if (e.actions[i].removed) continue;
            if (a->isDone()) {
                e.actions[i].removed = true;
                if (a->isRunning()) a->stop();
            }
        }
    }
    // Must come before compact(), which does nothing while the counter is above zero. Fresh flags
    // are cleared only when the outermost update ends.
    --m_updating;
    if (m_updating == 0)
        for (auto& e : m_elements)
            for (auto& a : e.actions)
                a.fresh = false;
    compact();
}

void ActionManager::compact()
{
    if (m_updating > 0) return;
    for (auto it = m_elements.begin(); it != m_elements.end();) {
        std::erase_if(it->actions, [](const Entry& a) { return a.removed; });
        bool drop = it->removed || (it->actions.empty() && !it->paused);
        if (drop) {
            if (it->target) {
                auto idx = m_index.find(it->target);
                // The key is erased only if it still leads to this element, so another element's
                // key is left alone.
                if (idx != m_index.end() && idx->second == it) m_index.erase(idx);
            }
            it = m_elements.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine

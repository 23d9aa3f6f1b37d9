#pragma once
// Holds the running actions of every node and steps them once per frame
// (the director steps it before the scheduler's game updates). Targets are
// stepped in the order they first got an action, their actions in the order
// run. The manager owns the actions, not the targets: a Node removes its own
// actions when destroyed. Each step holds a reference to the target and the
// action, so an action (a call-back) may stop any actions, remove its own node
// or replace the scene. Actions added during a frame's update first step in
// the next frame. A finished action is stopped and dropped.
#include "engine/actions/Action.hpp"
#include "engine/base/Ref.hpp"

#include <list>
#include <unordered_map>
#include <vector>

namespace engine
{

class Action;
class Node;

class ActionManager
{
  public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` (calls startWithTarget). `paused` applies only
    // when the target has no actions yet; Node::runAction passes "not running".
    // The action must not be running (Node::runAction copies a running one).
    void addAction(Action* action, Node* target, bool paused);

    // Each removal stops the action (it forgets its target and may be run again).
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    // For a node's destructor: drops its actions without stopping them (stop
    // could touch the half-destroyed node); the actions forget the target.
    void purgeTarget(Node* target);
    void removeAction(Action* action);
    // The first action of the target with this tag.
    void removeActionByTag(int tag, Node* target);
    // Every action of the target with this tag (a screen part stops its own).
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    int numberOfRunningActionsInTarget(Node* target) const;
    int totalRunningActions() const;
    // The targets whose actions step each frame (not paused, with an action).
    std::vector<Node*> steppedTargets() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    // One frame of dt seconds.
    void update(float dt);

  private:
    struct Entry {
        RefPtr<Action> action;
        bool removed = false;
        bool fresh = false; // added during the current update
    };
    struct Element {
        Node* target = nullptr;
        std::vector<Entry> actions;
        bool paused = false;
        bool removed = false;
    };
    Element* find(Node* target) const;
    void removeEntry(Element& element, size_t index);
    void compact();

    std::list<Element> m_elements;
    std::unordered_map<Node*, std::list<Element>::iterator> m_index;
    int m_updating = 0;
};

} // namespace engine

#pragma once
// Actions change a node over time. An action runs on one target at a time: the
// action manager holds it while it runs (Node::runAction), steps it once per
// frame with the frame time and removes it when done. Running an action that is
// already running elsewhere runs a copy (clone()) instead.
//
// Life of an action: startWithTarget(node) -> step(dt) every frame ->
// isDone() -> stop(). Timed actions turn elapsed time into a progress t in
// [0, 1] and call update(t); the last update of a run is exactly t = 1.
// Actions that are composed (sequence, spawn, repeat, easing) drive their inner
// actions through startWithTarget / update(t) / stop only.
#include "engine/base/Ref.hpp"
#include "engine/base/Scheduler.hpp" // kActionTimeEpsilon
#include "engine/math/Math.hpp"
#include "engine/scene/Node.hpp"

#include <typeinfo>

namespace engine
{

class Action : public Ref
{
  public:
    ~Action() override;

    // An independent copy, not running, with the same parameters and tag.
    virtual RefPtr<Action> clone() const = 0;

    virtual bool isDone() const;
    // Binds the action to a node and records its start state.
    virtual void startWithTarget(Node* target);
    // Ends a run (finished or removed); the action forgets its target.
    virtual void stop();
    // One frame of dt seconds.
    virtual void step(float dt);
    // Progress t, usually 0..1 (easing may overshoot).
    virtual void update(float t);

    Node* getTarget() const { return m_target; }
    // The node the action was first started with (kept after stop, for logs).
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // True between startWithTarget and stop.
    bool isRunning() const { return m_target != nullptr; }
    // Drops the target without touching it (its node is being destroyed);
    // composed actions forget their inner actions' targets too.
    virtual void forgetTarget() { m_target = nullptr; }

  protected:
    Action() = default;
    Action(const Action& other);
    // Copies tag, for clone() implementations.
    void copyBaseFrom(const Action& other) { m_tag = other.m_tag; }
    // Logs an error when a derived type did not override clone() and the copy
    // would lose its type (called by the engine's clone() implementations).
    void checkClonedType(const std::type_info& engineType) const;

    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = -1;
    // Changes at every start and stop: composed actions compare it around
    // calls into inner actions to notice that a call-back stopped or restarted them.
    unsigned m_generation = 0;
};

// An action with a duration in seconds (0 for instant actions).
class FiniteTimeAction : public Action
{
  public:
    float getDuration() const { return m_duration; }
    void setDuration(float d) { m_duration = d; }

  protected:
    FiniteTimeAction() = default;
    explicit FiniteTimeAction(float duration) : m_duration(duration) {}
    float m_duration = 0;
};

// Keeps a followed node in view by moving the target (usually the layer that
// holds the followed node): each frame the target is placed so that the
// followed node sits at the window centre. With a boundary rectangle (in the
// target's space) the target never scrolls past the rectangle's edges; a
// rectangle smaller than the window is centred. Never finishes on its own; done
// when the followed node has left the running scene. Holds the followed node.
class Follow : public Action
{
  public:
    static RefPtr<Follow> create(Node* followed, const Rect& boundary = Rect());
    RefPtr<Action> clone() const override;
    bool isDone() const override;
    void step(float dt) override;
    void stop() override;
    Node* getFollowedNode() const { return m_followed.get(); }
    bool hasBoundary() const { return m_boundarySet; }

  protected:
    Follow(Node* followed, const Rect& boundary);
    RefPtr<Node> m_followed;
    Rect m_boundary;
    bool m_boundarySet = false;
};

} // namespace engine

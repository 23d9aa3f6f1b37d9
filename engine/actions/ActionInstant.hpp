#pragma once
// Instant actions: duration 0, they act once in their first step (update(1))
// and are done. Inside a sequence they act exactly once, when the sequence's
// time reaches them.
#include "engine/actions/Action.hpp"

#include <functional>

namespace engine
{

class ActionInstant : public FiniteTimeAction
{
  public:
    bool isDone() const override { return m_done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

  protected:
    ActionInstant() = default;
    bool m_done = false;
};

// Calls a function. The call holds a reference to the target node, so the
// function may remove the node, stop its actions or replace the scene.
class CallFunc : public ActionInstant
{
  public:
    static RefPtr<CallFunc> create(std::function<void()> fn);
    RefPtr<Action> clone() const override;
    void update(float t) override;

  protected:
    explicit CallFunc(std::function<void()> fn) : m_fn(std::move(fn)) {}
    std::function<void()> m_fn;
};

// Calls a function with the target node.
class CallFuncN : public ActionInstant
{
  public:
    static RefPtr<CallFuncN> create(std::function<void(Node*)> fn);
    RefPtr<Action> clone() const override;
    void update(float t) override;

  protected:
    explicit CallFuncN(std::function<void(Node*)> fn) : m_fn(std::move(fn)) {}
    std::function<void(Node*)> m_fn;
};

// Makes the target visible.
class Show : public ActionInstant
{
  public:
    static RefPtr<Show> create();
    RefPtr<Action> clone() const override;
    void update(float t) override;
};

// Makes the target invisible.
class Hide : public ActionInstant
{
  public:
    static RefPtr<Hide> create();
    RefPtr<Action> clone() const override;
    void update(float t) override;
};

// Sets the target's position.
class Place : public ActionInstant
{
  public:
    static RefPtr<Place> create(Vec2 position);
    RefPtr<Action> clone() const override;
    void update(float t) override;

  protected:
    explicit Place(Vec2 p) : m_position(p) {}
    Vec2 m_position;
};

} // namespace engine

/*
 * Performs one-off effects (a call-back, showing, hiding, placing) from update(). Run on its own,
 * an action acts in its first step(), which then marks it done; composed actions call update(1)
 * directly and go by duration instead of the done flag. Call-backs may stop or restart the very
 * action that makes them, so the generation counter and held references guard that path.
 */
#include "engine/actions/ActionInstant.hpp"

namespace engine
{

void ActionInstant::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    // Cleared at each start, so that the same action can run again.
    m_done = false;
}

void ActionInstant::step(float)
{
    // If the call-back restarted this action, marking it done now would end the new run before it
    // had acted.
    const unsigned gen = m_generation;
    update(1.0f);
    if (gen == m_generation) m_done = true;
}

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn)
{
    return RefPtr<CallFunc>(new CallFunc(std::move(fn)));
}

RefPtr<Action> CallFunc::clone() const
{
    checkClonedType(typeid(CallFunc));
    auto a = create(m_fn);
    a->setTag(m_tag);
    return a;
}

void CallFunc::update(float)
{
    // The call may stop this action (dropping the last reference to it) or
    // remove the node: hold both and call a copy of the function.
    RefPtr<Node> holdTarget(m_target);
    // Locals are destroyed in reverse order: the function copy with its captures goes first, while
    // action and node are still held.
    RefPtr<Action> holdSelf(this);
    auto fn = m_fn;
    if (fn) fn();
}

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> fn)
{
    return RefPtr<CallFuncN>(new CallFuncN(std::move(fn)));
}

RefPtr<Action> CallFuncN::clone() const
{
    checkClonedType(typeid(CallFuncN));
    auto a = create(m_fn);
    a->setTag(m_tag);
    return a;
}

void CallFuncN::update(float)
{
    RefPtr<Node> holdTarget(m_target);
    RefPtr<Action> holdSelf(this);
    auto fn = m_fn;
    // Passes the held pointer, not m_target, which the call-back may clear by stopping the action.
    // It is null if the action had no target on entry.
    if (fn) fn(holdTarget.get());
}

RefPtr<Show> Show::create() { return RefPtr<Show>(new Show()); }
RefPtr<Action> Show::clone() const
{
    auto a = create();
    a->setTag(m_tag);
    return a;
}
void Show::update(float)
{
    // Stopped or forgotten actions have no target, and then this does nothing.
    if (m_target) m_target->setVisible(true);
}

RefPtr<Hide> Hide::create() { return RefPtr<Hide>(new Hide()); }
RefPtr<Action> Hide::clone() const
{
    auto a = create();
    a->setTag(m_tag);
    return a;
}
void Hide::update(float)
{
    if (m_target) m_target->setVisible(false);
}

RefPtr<Place> Place::create(Vec2 position) { return RefPtr<Place>(new Place(position)); }
RefPtr<Action> Place::clone() const
{
    auto a = create(m_position);
    a->setTag(m_tag);
    return a;
}
void Place::update(float)
{
    if (m_target) m_target->setPosition(m_position);
}

} // namespace engine

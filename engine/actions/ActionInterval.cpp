/*
 * Turns elapsed seconds into progress and applies it to a node's position, scale, rotation,
 * opacity or colour, and combines actions in order, side by side or repeatedly. step() computes t
 * and calls update(); the combining actions convert t back into seconds and drive their inner
 * actions with startWithTarget(), update() and stop(). Start values are read in startWithTarget(),
 * so it has to run before update(). After calls that may reach user code, the combining actions
 * compare m_generation and return at once if their run was ended or restarted.
 */
#include "engine/actions/ActionInterval.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine
{

namespace
{

// Exactly b at t = 1, so an action ends exactly where it was told to.
float lerp(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }

uint8_t toByte(float v) { return uint8_t(std::clamp(v, 0.0f, 255.0f)); }

template <class T> RefPtr<T> withTag(RefPtr<T> a, const Action& from)
{
    a->setTag(from.getTag());
    return a;
}

// Null entries are dropped, so the loops over inner actions need no null test.
std::vector<RefPtr<FiniteTimeAction>> collect(const std::vector<FiniteTimeAction*>& actions)
{
    std::vector<RefPtr<FiniteTimeAction>> out;
    for (auto* a : actions)
        if (a) out.emplace_back(a);
    return out;
}

// A copy of an inner action when it is running elsewhere (shared by mistake).
template <class T> void ensureOwn(RefPtr<T>& inner)
{
    // A running action holds the target and start state of its run; starting it again would
    // overwrite both. The copy replaces the caller's reference, and the other run goes on
    // undisturbed.
    if (inner && inner->isRunning()) inner = refCast<T>(inner->clone());
}

} // namespace

// [ActionInterval]

bool ActionInterval::initWithDuration(float duration)
{
    m_duration = std::max(0.0f, duration);
    m_elapsed = 0;
    return true;
}

// The tolerance matters for sums of frame times: three steps of 0.1f fall just short of 0.3f, yet
// a 0.3 second action should end on the third step and not one frame later.
bool ActionInterval::isDone() const { return m_elapsed >= double(m_duration) - kActionTimeEpsilon; }

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0;
}

void ActionInterval::step(float dt)
{
    m_elapsed += dt;
    // Within the tolerance t is set to exactly 1, which lerp() and the combining actions test for.
    // The duration test also keeps a zero duration from being divided by.
    float t = isDone() || m_duration <= 0 ? 1.0f : float(m_elapsed / double(m_duration));
    // A negative frame time could bring the elapsed time below 0; progress then stays at 0.
    update(std::max(0.0f, t));
}

// [MoveTo / MoveBy]

RefPtr<MoveTo> MoveTo::create(float duration, Vec2 position)
{
    return RefPtr<MoveTo>(new MoveTo(duration, position));
}
RefPtr<Action> MoveTo::clone() const
{
    checkClonedType(typeid(MoveTo));
    return withTag(create(m_duration, m_end), *this);
}
void MoveTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}
void MoveTo::update(float t)
{
    // Sets an absolute position between two fixed points, so moves made by others during the run
    // are overwritten, unlike in MoveBy.
    if (m_target) m_target->setPosition(Vec2(lerp(m_start.x, m_end.x, t), lerp(m_start.y, m_end.y, t)));
}

RefPtr<MoveBy> MoveBy::create(float duration, Vec2 delta)
{
    return RefPtr<MoveBy>(new MoveBy(duration, delta));
}
RefPtr<Action> MoveBy::clone() const
{
    checkClonedType(typeid(MoveBy));
    return withTag(create(m_duration, m_delta), *this);
}
void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getPosition();
}
// Adds the delta to a start point that drifts with outside moves.
void MoveBy::update(float t)
{
    if (!m_target) return;
    // Moves made meanwhile by others (another MoveBy, the game) add up.
    Vec2 now = m_target->getPosition();
    // From x = 100 with delta 50, t = 0.5 places the node at 125. If someone then moves it to 135,
    // the start becomes 110 and t = 1 ends at 160: the full delta plus the 10 added from outside.
    m_start += now - m_previous;
    m_previous = m_start + m_delta * t;
    m_target->setPosition(m_previous);
}

// [ScaleTo / ScaleBy]

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }
RefPtr<ScaleTo> ScaleTo::create(float duration, float sx, float sy)
{
    return RefPtr<ScaleTo>(new ScaleTo(duration, sx, sy));
}
RefPtr<Action> ScaleTo::clone() const
{
    checkClonedType(typeid(ScaleTo));
    return withTag(create(m_duration, m_endX, m_endY), *this);
}
void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}
void ScaleTo::update(float t)
{
    if (!m_target) return;
    m_target->setScaleX(lerp(m_startX, m_endX, t));
    m_target->setScaleY(lerp(m_startY, m_endY, t));
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }
RefPtr<ScaleBy> ScaleBy::create(float duration, float sx, float sy)
{
    return RefPtr<ScaleBy>(new ScaleBy(duration, sx, sy));
}
RefPtr<Action> ScaleBy::clone() const
{
    checkClonedType(typeid(ScaleBy));
    return withTag(create(m_duration, m_byX, m_byY), *this);
}
// The end scale is worked out at each start from the scale found then, so repeated rounds
// multiply: by 2 from 1 gives 2, then 4. The factors are kept apart from the end values for that
// reason, and clone() copies the factors.
void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    m_endX = m_startX * m_byX;
    m_endY = m_startY * m_byY;
}

// [RotateTo / RotateBy]

RefPtr<RotateTo> RotateTo::create(float duration, float degrees)
{
    return RefPtr<RotateTo>(new RotateTo(duration, degrees));
}
RefPtr<Action> RotateTo::clone() const
{
    checkClonedType(typeid(RotateTo));
    return withTag(create(m_duration, m_end), *this);
}
void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
    // Takes the shorter way round: from 350 to 10 the difference of -340 becomes a turn of +20,
    // and from 10 to 350 it becomes -20.
    m_turn = std::remainder(m_end - m_start, 360.0f); // [-180, 180]
}
void RotateTo::update(float t)
{
    // The last update stores the angle asked for: a turn from 350 to 10 passes through values up
    // to 370, then is set to 10.
    if (m_target) m_target->setRotation(t == 1.0f ? m_end : m_start + m_turn * t);
}

RefPtr<RotateBy> RotateBy::create(float duration, float degrees)
{
    return RefPtr<RotateBy>(new RotateBy(duration, degrees));
}
RefPtr<Action> RotateBy::clone() const
{
    checkClonedType(typeid(RotateBy));
    return withTag(create(m_duration, m_delta), *this);
}
void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}
void RotateBy::update(float t)
{
    // Turns by the full delta without reducing it, so 720 degrees makes two whole turns.
    if (m_target) m_target->setRotation(m_start + m_delta * t);
}

// [Fades and tint]

RefPtr<FadeIn> FadeIn::create(float duration) { return RefPtr<FadeIn>(new FadeIn(duration)); }
RefPtr<Action> FadeIn::clone() const
{
    checkClonedType(typeid(FadeIn));
    return withTag(create(m_duration), *this);
}
// Starts from 0 whatever the node's opacity was, so a half-visible node jumps to transparent
// first; FadeTo starts from the current value.
void FadeIn::update(float t)
{
    if (m_target && m_target->supportsOpacity()) m_target->setOpacity(toByte(255.0f * t));
}

RefPtr<FadeOut> FadeOut::create(float duration) { return RefPtr<FadeOut>(new FadeOut(duration)); }
RefPtr<Action> FadeOut::clone() const
{
    checkClonedType(typeid(FadeOut));
    return withTag(create(m_duration), *this);
}
void FadeOut::update(float t)
{
    if (m_target && m_target->supportsOpacity()) m_target->setOpacity(toByte(255.0f * (1.0f - t)));
}

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity)
{
    return RefPtr<FadeTo>(new FadeTo(duration, opacity));
}
RefPtr<Action> FadeTo::clone() const
{
    checkClonedType(typeid(FadeTo));
    return withTag(create(m_duration, m_to), *this);
}
void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Read at each start, so a fade inside a sequence begins from what the action before it left
    // behind.
    m_from = target->getOpacity();
}
void FadeTo::update(float t)
{
    if (m_target && m_target->supportsOpacity())
        m_target->setOpacity(toByte(lerp(float(m_from), float(m_to), t)));
}

RefPtr<TintTo> TintTo::create(float duration, Color3B color)
{
    return RefPtr<TintTo>(new TintTo(duration, color));
}
RefPtr<Action> TintTo::clone() const
{
    checkClonedType(typeid(TintTo));
    return withTag(create(m_duration, m_to), *this);
}
void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}
void TintTo::update(float t)
{
    if (!m_target || !m_target->supportsOpacity()) return;
    m_target->setColor(Color3B{toByte(lerp(m_from.r, m_to.r, t)), toByte(lerp(m_from.g, m_to.g, t)),
                               toByte(lerp(m_from.b, m_to.b, t))});
}

// [DelayTime]

RefPtr<DelayTime> DelayTime::create(float duration) { return RefPtr<DelayTime>(new DelayTime(duration)); }
RefPtr<Action> DelayTime::clone() const
{
    checkClonedType(typeid(DelayTime));
    return withTag(create(m_duration), *this);
}

// [Sequence]

RefPtr<Sequence> Sequence::create(std::initializer_list<FiniteTimeAction*> actions)
{
    return createWithVector(std::vector<FiniteTimeAction*>(actions));
}

RefPtr<Sequence> Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions)
{
    return RefPtr<Sequence>(new Sequence(collect(actions)));
}

// Lays the actions end to end and notes when each begins: durations 0.5, 0 and 0.25 give starts 0,
// 0.5 and 0.5 and a total of 0.75. These are not worked out again, so inner durations must be
// settled before the sequence is built.
Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions) : m_actions(std::move(actions))
{
    double t = 0;
    for (auto& a : m_actions) {
        m_starts.push_back(t);
        t += a->getDuration();
    }
    m_duration = float(t);
}

RefPtr<Action> Sequence::clone() const
{
    checkClonedType(typeid(Sequence));
    std::vector<RefPtr<FiniteTimeAction>> copies;
    for (auto& a : m_actions)
        copies.push_back(refCast<FiniteTimeAction>(a->clone()));
    auto s = RefPtr<Sequence>(new Sequence(std::move(copies)));
    s->setTag(m_tag);
    return s;
}

// Only makes sure that no inner action is running elsewhere; each is started in update() when its
// turn comes, so that it reads the node as the one before left it. One action listed twice works,
// since its first run is stopped before the second starts.
void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    for (auto& a : m_actions)
        ensureOwn(a);
    m_current = 0;
    m_currentStarted = false;
}

void Sequence::stop()
{
    if (m_currentStarted && m_current < m_actions.size() && m_actions[m_current]->isRunning())
        m_actions[m_current]->stop();
    m_currentStarted = false;
    ActionInterval::stop();
}

// Finishes every action whose time has passed, then gives the current one its share. With
// durations 0.5, 0 and 0.25, a first update at 0.6 seconds completes the first action, fires the
// instant one and updates the third with (0.6 - 0.5) / 0.25 = 0.4. No action is skipped, however
// long the frame.
void Sequence::update(float t)
{
    if (!m_target) return;
    const unsigned gen = m_generation;
    const bool final = t >= 1.0f;
    const double now = final ? double(m_duration) : double(t) * double(m_duration);
    while (m_current < m_actions.size()) {
        // Held by this reference, because a call-back that restarts the sequence can replace the
        // entry in the list with a copy.
        RefPtr<FiniteTimeAction> a = m_actions[m_current];
        if (!m_currentStarted) {
            a->startWithTarget(m_target);
            m_currentStarted = true;
        }
        const double start = m_starts[m_current];
        const double d = a->getDuration();
        // The final update finishes all that is left without comparing times, since the float
        // total may differ slightly from the sum of starts and durations.
        if (final || now >= start + d - kActionTimeEpsilon) {
            a->update(1.0f);
            // Has to come before the bookkeeping below: after a restart m_current belongs to the
            // new run, and advancing it would skip that run's first action.
            if (gen != m_generation) return; // a call-back stopped or restarted this sequence
            if (a->isRunning()) a->stop();
            ++m_current;
            m_currentStarted = false;
        } else {
            a->update(d > 0 ? float((now - start) / d) : 1.0f);
            return;
        }
    }
}

// Tells all inner actions, not just the current one, and calls no stop(), as the node is going
// away.
void Sequence::forgetTarget()
{
    for (auto& a : m_actions)
        a->forgetTarget();
    m_currentStarted = false;
    ActionInterval::forgetTarget();
}

// [Spawn]

RefPtr<Spawn> Spawn::create(std::initializer_list<FiniteTimeAction*> actions)
{
    return createWithVector(std::vector<FiniteTimeAction*>(actions));
}

RefPtr<Spawn> Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions)
{
    return RefPtr<Spawn>(new Spawn(collect(actions)));
}

// Lasts as long as its longest action; the shorter ones finish early and are flagged in
// m_finished.
Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions) : m_actions(std::move(actions))
{
    float d = 0;
    for (auto& a : m_actions)
        d = std::max(d, a->getDuration());
    m_duration = d;
    m_finished.assign(m_actions.size(), false);
}

RefPtr<Action> Spawn::clone() const
{
    checkClonedType(typeid(Spawn));
    std::vector<RefPtr<FiniteTimeAction>> copies;
    for (auto& a : m_actions)
        copies.push_back(refCast<FiniteTimeAction>(a->clone()));
    auto s = RefPtr<Spawn>(new Spawn(std::move(copies)));
    s->setTag(m_tag);
    return s;
}

// Starts all actions before any is updated, so they read the same state of the node. An action
// listed twice is already running when its second entry is reached, and that entry gets a copy.
void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    const unsigned gen = m_generation;
    m_finished.assign(m_actions.size(), false);
    for (auto& a : m_actions) {
        ensureOwn(a);
        a->startWithTarget(target);
        if (gen != m_generation) return;
    }
}

void Spawn::stop()
{
    for (size_t i = 0; i < m_actions.size(); ++i)
        if (!m_finished[i] && m_actions[i]->isRunning()) m_actions[i]->stop();
    ActionInterval::stop();
}

void Spawn::update(float t)
{
    if (!m_target) return;
    const unsigned gen = m_generation;
    const bool final = t >= 1.0f;
    const double now = final ? double(m_duration) : double(t) * double(m_duration);
    for (size_t i = 0; i < m_actions.size(); ++i) {
        // Without this flag a finished action would get update(1) again each frame, and a
        // call-back would fire each time.
        if (m_finished[i]) continue;
        RefPtr<FiniteTimeAction> a = m_actions[i];
        const double d = a->getDuration();
        // Each action is measured against its own duration: in a spawn of 0.2 and 1 seconds, t =
        // 0.5 finishes the first and gives the second 0.5. A zero duration passes at the first
        // update, so instant actions fire right away.
        if (final || now >= d - kActionTimeEpsilon) {
            a->update(1.0f);
            if (gen != m_generation) return;
            m_finished[i] = true;
            if (a->isRunning()) a->stop();
        } else {
            a->update(d > 0 ? float(now / d) : 1.0f);
            if (gen != m_generation) return;
        }
    }
}

void Spawn::forgetTarget()
{
    for (auto& a : m_actions)
        a->forgetTarget();
    ActionInterval::forgetTarget();
}

// [Repeat]

RefPtr<Repeat> Repeat::create(FiniteTimeAction* action, unsigned times)
{
    assert(action && "Repeat: null action");
    return RefPtr<Repeat>(new Repeat(action, times));
}

// Multiplied in double to lose less precision before the total is stored as float. Zero times
// gives duration 0, and the loop in update() then does nothing.
Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(float(double(action->getDuration()) * times)), m_inner(action), m_times(times)
{
}

RefPtr<Action> Repeat::clone() const
{
    checkClonedType(typeid(Repeat));
    auto r = create(refCast<FiniteTimeAction>(m_inner->clone()).get(), m_times);
    r->setTag(m_tag);
    return r;
}

void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    ensureOwn(m_inner);
    m_round = 0;
    m_innerStarted = false;
}

void Repeat::stop()
{
    if (m_innerStarted && m_inner->isRunning()) m_inner->stop();
    m_innerStarted = false;
    ActionInterval::stop();
}

// Plays whole rounds until the time is used up. With a 0.5 second action four times, t = 0.6 is
// 1.2 seconds: rounds 0 and 1 complete, and round 2 gets (1.2 - 1) / 0.5 = 0.4. An instant action
// has zero-length rounds, so all of them happen in one update.
void Repeat::update(float t)
{
    if (!m_target) return;
    const unsigned gen = m_generation;
    const bool final = t >= 1.0f;
    const double d = m_inner->getDuration();
    const double now = final ? d * m_times : double(t) * double(m_duration);
    while (m_round < m_times) {
        if (!m_innerStarted) {
            // Started anew for each round, so relative actions such as MoveBy carry on from where
            // the last round ended.
            m_inner->startWithTarget(m_target);
            m_innerStarted = true;
        }
        const double start = d * m_round;
        if (final || now >= start + d - kActionTimeEpsilon) {
            m_inner->update(1.0f);
            // If the call-back restarted this action, m_round is 0 again and must not be advanced
            // for the old run.
            if (gen != m_generation) return;
            if (m_inner->isRunning()) m_inner->stop();
            ++m_round;
            m_innerStarted = false;
        } else {
            m_inner->update(d > 0 ? float((now - start) / d) : 1.0f);
            return;
        }
    }
}

void Repeat::forgetTarget()
{
    m_inner->forgetTarget();
    m_innerStarted = false;
    ActionInterval::forgetTarget();
}

// [RepeatForever]

RefPtr<RepeatForever> RepeatForever::create(ActionInterval* action)
{
    assert(action && "RepeatForever: null action");
    return RefPtr<RepeatForever>(new RepeatForever(action));
}

RepeatForever::RepeatForever(ActionInterval* action) : m_inner(action) {}

RefPtr<Action> RepeatForever::clone() const
{
    checkClonedType(typeid(RepeatForever));
    auto r = create(refCast<ActionInterval>(m_inner->clone()).get());
    r->setTag(m_tag);
    return r;
}

// Starts the first round at once; step() then keeps the inner action started between frames.
void RepeatForever::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    ensureOwn(m_inner);
    m_elapsed = 0;
    m_rounds = 0;
    m_inner->startWithTarget(target);
}

void RepeatForever::stop()
{
    if (m_inner->isRunning()) m_inner->stop();
    Action::stop();
}

void RepeatForever::forgetTarget()
{
    m_inner->forgetTarget();
    Action::forgetTarget();
}

// Works from frame time, as an endless action has no overall progress. With a 0.5 second round, a
// first step of 1.2 seconds finishes two rounds and leaves 0.2 seconds, so the third gets 0.4. The
// leftover is carried over, so rounds do not drift against the clock.
void RepeatForever::step(float dt)
{
    if (!m_target) return;
    const unsigned gen = m_generation;
    const double d = m_inner->getDuration();
    m_elapsed += dt;
    if (d <= 0) {
        // A zero-length round: once per frame, never in a tight loop.
        m_inner->update(1.0f);
        // The call-back stopped or restarted this action; going on would stop and restart the
        // inner action against that wish.
        if (gen != m_generation) return;
        m_inner->stop();
        ++m_rounds;
        m_elapsed = 0;
        m_inner->startWithTarget(m_target);
        return;
    }
    // Very long frames would finish many rounds; past this many, the whole
    // rounds left are skipped (the phase is kept).
    constexpr int kMaxRoundsPerStep = 1000;
    int rounds = 0;
    // Uses the same tolerance as isDone(), so a round ends on the frame where its action would
    // have ended when run alone.
    while (m_elapsed >= d - kActionTimeEpsilon) {
        m_inner->update(1.0f);
        if (gen != m_generation) return;
        if (m_inner->isRunning()) m_inner->stop();
        m_elapsed -= d; // may dip a hair below 0: the next round starts that much early
        ++m_rounds;
        // With rounds of 0.01 seconds, a step of 15.004 seconds plays 1000 rounds, and the 5.004
        // seconds left shrink to about 0.004. The skipped rounds fire no call-backs and are not
        // added to m_rounds.
        if (++rounds >= kMaxRoundsPerStep && m_elapsed >= d) m_elapsed = std::fmod(m_elapsed, d);
        m_inner->startWithTarget(m_target);
        if (gen != m_generation) return;
    }
    // The lower limit catches the slightly negative time that the tolerance can leave behind; the
    // division is sound because zero-length rounds returned earlier.
    m_inner->update(float(std::max(0.0, m_elapsed) / d));
}

} // namespace engine

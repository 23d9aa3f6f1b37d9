/*
 * Reshapes the progress of a wrapped interval action through a curve. The wrapper keeps the time
 * itself: its update() bends t and hands the result to the inner action's update(), so the inner
 * action's own clock and step() are not used. Start, stop and forgetting the target are passed on
 * to the inner action, and two macros generate create(), clone() and ease() for the concrete
 * classes.
 */
#include "engine/actions/ActionEase.hpp"

#include <cassert>
#include <cmath>

namespace engine
{

namespace ease
{

// Four parabolas joined where the curve touches 1. As k is 2.75 squared, the first reaches 1 at t
// = 1/2.75; the later ones dip to 0.75, 0.9375 and 0.984375 at their middles, the values added at
// the end of each branch.
float bounceOut(float t)
{
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float k = 7.5625f;
    if (t < 1 / 2.75f) return k * t * t;
    if (t < 2 / 2.75f) {
        // Measures t from the middle of this bounce: at t = 1/2.75 the offset is -0.5/2.75, which
        // gives 0.25 + 0.75 = 1, so the curve has no jump.
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float bounceIn(float t) { return 1 - bounceOut(1 - t); }

// Each half covers half the range: doubling t maps the first half to [0, 1) and the second, after
// subtracting 2, to [-1, 0).
float backInOut(float t)
{
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float s = 1.70158f * 1.525f;
    t *= 2;
    if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
    t -= 2;
    return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}

// Dips below 0 before rising: t = 0.5 gives about -0.088. The early returns make both ends exact
// whatever the rounding of the polynomial.
float backIn(float t)
{
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float s = 1.70158f;
    return t * t * ((s + 1) * t - s);
}

// The mirror image of backIn: t = 0.5 gives about 1.088, past the end, before settling at 1.
float backOut(float t)
{
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float s = 1.70158f;
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}

float sineInOut(float t)
{
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return -0.5f * (std::cos(kPi * t) - 1);
}

// With rate 2, t = 0.5 gives 0.25 here and about 0.71 in out(). Progress outside [0, 1] is cut to
// the ends, so pow() gets no negative base.
float in(float t, float rate) { return t <= 0 ? 0 : t >= 1 ? 1 : std::pow(t, rate); }
float out(float t, float rate) { return t <= 0 ? 0 : t >= 1 ? 1 : std::pow(t, 1 / rate); }
// The second half is the first turned about the point (0.5, 0.5): with rate 2, t = 0.25 gives
// 0.125 and t = 0.75 gives 0.875.
float inOut(float t, float rate)
{
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2 - t, rate);
}

} // namespace ease

// The duration is read once, here; changing the inner action's duration later does not change the
// wrapper's.
ActionEase::ActionEase(ActionInterval* inner)
    : ActionInterval(inner ? inner->getDuration() : 0), m_inner(inner)
{
    assert(inner && "ease: null inner action");
}

void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Must come before the start below: starting an action that already runs would overwrite the
    // start state and target of its other run.
    if (m_inner->isRunning()) m_inner = refCast<ActionInterval>(m_inner->clone());
    m_inner->startWithTarget(target);
}

void ActionEase::stop()
{
    if (m_inner->isRunning()) m_inner->stop();
    ActionInterval::stop();
}

// Passed on without calling stop(), so the inner action drops its node pointer too and nothing
// here touches the node.
void ActionEase::forgetTarget()
{
    m_inner->forgetTarget();
    ActionInterval::forgetTarget();
}

void ActionEase::update(float t)
{
    if (m_target) m_inner->update(ease(t));
}

// clone() copies the inner action as well, so that original and copy can run at the same time
// without sharing a start state. The temporary from the inner clone() lives until create() has
// returned.
#define ENGINE_DEFINE_EASE(Name, curve)                                                                      \
    RefPtr<Name> Name::create(ActionInterval* inner) { return RefPtr<Name>(new Name(inner)); }               \
    RefPtr<Action> Name::clone() const                                                                       \
    {                                                                                                        \
        checkClonedType(typeid(Name));                                                                       \
        auto a = create(refCast<ActionInterval>(m_inner->clone()).get());                                    \
        a->setTag(m_tag);                                                                                    \
        return a;                                                                                            \
    }                                                                                                        \
    float Name::ease(float t) const { return curve(t); }

ENGINE_DEFINE_EASE(EaseBounceOut, ease::bounceOut)
ENGINE_DEFINE_EASE(EaseBounceIn, ease::bounceIn)
ENGINE_DEFINE_EASE(EaseBackInOut, ease::backInOut)
ENGINE_DEFINE_EASE(EaseBackIn, ease::backIn)
ENGINE_DEFINE_EASE(EaseBackOut, ease::backOut)
ENGINE_DEFINE_EASE(EaseSineInOut, ease::sineInOut)
#undef ENGINE_DEFINE_EASE

#define ENGINE_DEFINE_RATE_EASE(Name, curve)                                                                 \
    RefPtr<Name> Name::create(ActionInterval* inner, float rate)                                             \
    {                                                                                                        \
        return RefPtr<Name>(new Name(inner, rate));                                                          \
    }                                                                                                        \
    RefPtr<Action> Name::clone() const                                                                       \
    {                                                                                                        \
        checkClonedType(typeid(Name));                                                                       \
        auto a = create(refCast<ActionInterval>(m_inner->clone()).get(), m_rate);                            \
        a->setTag(m_tag);                                                                                    \
        return a;                                                                                            \
    }                                                                                                        \
    float Name::ease(float t) const { return curve(t, m_rate); }

ENGINE_DEFINE_RATE_EASE(EaseIn, ease::in)
ENGINE_DEFINE_RATE_EASE(EaseOut, ease::out)
ENGINE_DEFINE_RATE_EASE(EaseInOut, ease::inOut)
#undef ENGINE_DEFINE_RATE_EASE

} // namespace engine

#pragma once
// Easing: wraps an interval action and reshapes its progress. The wrapper has
// the inner action's duration; update(t) calls inner->update(f(t)). f(0) = 0
// and f(1) = 1 for every curve; back curves overshoot in between (t outside
// [0, 1] reaches the inner action, which extrapolates: a move passes its end
// point and comes back). The wrapped action must not run elsewhere at the same
// time (a running one is copied at start).
#include "engine/actions/ActionInterval.hpp"

namespace engine
{

// The curves themselves, for tests and custom actions. Standard formulas.
namespace ease
{
float bounceOut(float t);
float bounceIn(float t);
float backInOut(float t); // overshoot 1.70158 x 1.525
float backIn(float t);    // overshoot 1.70158
float backOut(float t);
float sineInOut(float t);
float in(float t, float rate);  // t^rate
float out(float t, float rate); // t^(1/rate)
float inOut(float t, float rate);
} // namespace ease

class ActionEase : public ActionInterval
{
  public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void forgetTarget() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return m_inner.get(); }
    // The easing curve.
    virtual float ease(float t) const = 0;

  protected:
    explicit ActionEase(ActionInterval* inner);
    RefPtr<ActionInterval> m_inner;
};

#define ENGINE_DECLARE_EASE(Name)                                                                            \
    class Name : public ActionEase                                                                           \
    {                                                                                                        \
      public:                                                                                                \
        static RefPtr<Name> create(ActionInterval* inner);                                                   \
        RefPtr<Action> clone() const override;                                                               \
        float ease(float t) const override;                                                                  \
                                                                                                             \
      protected:                                                                                             \
        explicit Name(ActionInterval* inner) : ActionEase(inner) {}                                          \
    };

ENGINE_DECLARE_EASE(EaseBounceOut)
ENGINE_DECLARE_EASE(EaseBounceIn)
ENGINE_DECLARE_EASE(EaseBackInOut)
ENGINE_DECLARE_EASE(EaseBackIn)
ENGINE_DECLARE_EASE(EaseBackOut)
ENGINE_DECLARE_EASE(EaseSineInOut)
#undef ENGINE_DECLARE_EASE

// Rate curves: t^rate (in), t^(1/rate) (out), and the in-out pair.
class EaseRate : public ActionEase
{
  public:
    float getRate() const { return m_rate; }

  protected:
    EaseRate(ActionInterval* inner, float rate) : ActionEase(inner), m_rate(rate) {}
    float m_rate;
};

class EaseIn : public EaseRate
{
  public:
    static RefPtr<EaseIn> create(ActionInterval* inner, float rate);
    RefPtr<Action> clone() const override;
    float ease(float t) const override;

  protected:
    using EaseRate::EaseRate;
};

class EaseOut : public EaseRate
{
  public:
    static RefPtr<EaseOut> create(ActionInterval* inner, float rate);
    RefPtr<Action> clone() const override;
    float ease(float t) const override;

  protected:
    using EaseRate::EaseRate;
};

class EaseInOut : public EaseRate
{
  public:
    static RefPtr<EaseInOut> create(ActionInterval* inner, float rate);
    RefPtr<Action> clone() const override;
    float ease(float t) const override;

  protected:
    using EaseRate::EaseRate;
};

} // namespace engine

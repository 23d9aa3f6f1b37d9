#pragma once
// Timed actions. An interval action accumulates the frame times given to
// step(dt) (in double precision) and calls update(t) with t = elapsed/duration,
// clamped to [0, 1]; it is done once the elapsed time reaches its duration (within
// kActionTimeEpsilon), and its last update is exactly t = 1. A zero duration
// finishes in its first step with t = 1.
// The first step after start counts its full dt: an action run between two
// frames and stepped with 60 frames of 1/60 s over a 1 s duration has finished.
//
// Deriving your own: subclass ActionInterval (or an engine action such as
// FadeIn) and override only update(float t); construct through the protected
// constructor or initWithDuration. Override clone() too when the action may run
// on two nodes at once (the engine logs an error when a copy would lose the
// derived type).
#include "engine/actions/Action.hpp"

#include <initializer_list>
#include <vector>

namespace engine
{

class ActionInterval : public FiniteTimeAction
{
  public:
    // Sets the duration (seconds, >= 0) and rewinds the clock.
    bool initWithDuration(float duration);
    // Seconds since start.
    float getElapsed() const { return float(m_elapsed); }
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

  protected:
    ActionInterval() = default;
    explicit ActionInterval(float duration) : FiniteTimeAction(duration < 0 ? 0 : duration) {}
    double m_elapsed = 0;
};

// Moves the target's position to an absolute point (parent space).
class MoveTo : public ActionInterval
{
  public:
    static RefPtr<MoveTo> create(float duration, Vec2 position);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    MoveTo(float duration, Vec2 position) : ActionInterval(duration), m_end(position) {}
    Vec2 m_start, m_end;
};

// Moves the target by an offset. Other moves made while it runs (another
// MoveBy, the game setting the position) add to it instead of being undone.
class MoveBy : public ActionInterval
{
  public:
    static RefPtr<MoveBy> create(float duration, Vec2 delta);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    MoveBy(float duration, Vec2 delta) : ActionInterval(duration), m_delta(delta) {}
    Vec2 m_start, m_previous, m_delta;
};

// Scales to absolute X and Y factors.
class ScaleTo : public ActionInterval
{
  public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), m_endX(sx), m_endY(sy) {}
    float m_startX = 1, m_startY = 1, m_endX, m_endY;
};

// Multiplies the start scale by factors.
class ScaleBy : public ScaleTo
{
  public:
    static RefPtr<ScaleBy> create(float duration, float scale);
    static RefPtr<ScaleBy> create(float duration, float scaleX, float scaleY);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;

  protected:
    ScaleBy(float duration, float sx, float sy) : ScaleTo(duration, sx, sy), m_byX(sx), m_byY(sy) {}
    float m_byX, m_byY;
};

// Rotates to an absolute angle (degrees, clockwise) the short way: the turn is
// the target angle minus the start angle, reduced to [-180, 180]. The final
// rotation is exactly the angle given.
class RotateTo : public ActionInterval
{
  public:
    static RefPtr<RotateTo> create(float duration, float degrees);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    RotateTo(float duration, float degrees) : ActionInterval(duration), m_end(degrees) {}
    float m_start = 0, m_end, m_turn = 0;
};

// Rotates by an angle (degrees, positive clockwise) from the start angle.
class RotateBy : public ActionInterval
{
  public:
    static RefPtr<RotateBy> create(float duration, float degrees);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    RotateBy(float duration, float degrees) : ActionInterval(duration), m_delta(degrees) {}
    float m_start = 0, m_delta;
};

// Opacity actions change only targets whose supportsOpacity() is true; on other
// nodes they run their time and change nothing. Opacity = trunc(level).
// FadeIn: 0 -> 255 over the duration, whatever the opacity was.
class FadeIn : public ActionInterval
{
  public:
    static RefPtr<FadeIn> create(float duration);
    RefPtr<Action> clone() const override;
    void update(float t) override;

  protected:
    FadeIn() = default;
    explicit FadeIn(float duration) : ActionInterval(duration) {}
};

// FadeOut: 255 -> 0 over the duration, whatever the opacity was.
class FadeOut : public ActionInterval
{
  public:
    static RefPtr<FadeOut> create(float duration);
    RefPtr<Action> clone() const override;
    void update(float t) override;

  protected:
    FadeOut() = default;
    explicit FadeOut(float duration) : ActionInterval(duration) {}
};

// FadeTo: from the opacity at start to a given opacity.
class FadeTo : public ActionInterval
{
  public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), m_to(opacity) {}
    uint8_t m_from = 255, m_to;
};

// TintTo: colour from the colour at start to a given colour.
class TintTo : public ActionInterval
{
  public:
    static RefPtr<TintTo> create(float duration, Color3B color);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    TintTo(float duration, Color3B color) : ActionInterval(duration), m_to(color) {}
    Color3B m_from, m_to;
};

// Waits.
class DelayTime : public ActionInterval
{
  public:
    static RefPtr<DelayTime> create(float duration);
    RefPtr<Action> clone() const override;
    void update(float t) override {}

  protected:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

// Runs actions one after another; its duration is the sum. Time is handed on
// exactly: when one action ends inside a frame, the rest of that frame goes to
// the next, so long chains do not drift. Instant actions inside fire exactly
// once, when the time reaches them. Null entries are skipped, so a trailing
// nullptr is harmless. An inner action that is running elsewhere is copied.
class Sequence : public ActionInterval
{
  public:
    static RefPtr<Sequence> create(std::initializer_list<FiniteTimeAction*> actions);
    static RefPtr<Sequence> createWithVector(const std::vector<FiniteTimeAction*>& actions);
    // Sequence::create(a, b, c): raw pointers or RefPtrs of finite-time actions.
    template <class... Ts> static RefPtr<Sequence> create(Ts&&... actions)
    {
        return createWithVector({static_cast<FiniteTimeAction*>(actions)...});
    }
    RefPtr<Action> clone() const override;
    void forgetTarget() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    size_t size() const { return m_actions.size(); }
    FiniteTimeAction* actionAt(size_t i) const { return m_actions[i].get(); }

  protected:
    explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> actions);
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<double> m_starts; // start time of each action in seconds
    size_t m_current = 0;
    bool m_currentStarted = false;
};

// Runs actions together; its duration is the longest. Each action gets the
// progress of its own duration and finishes exactly once.
class Spawn : public ActionInterval
{
  public:
    static RefPtr<Spawn> create(std::initializer_list<FiniteTimeAction*> actions);
    static RefPtr<Spawn> createWithVector(const std::vector<FiniteTimeAction*>& actions);
    template <class... Ts> static RefPtr<Spawn> create(Ts&&... actions)
    {
        return createWithVector({static_cast<FiniteTimeAction*>(actions)...});
    }
    RefPtr<Action> clone() const override;
    void forgetTarget() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  protected:
    explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> actions);
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<bool> m_finished;
};

// Runs an action `times` times in a row (duration = times x inner duration).
// Each round restarts the inner action from the target's state at that moment.
class Repeat : public ActionInterval
{
  public:
    static RefPtr<Repeat> create(FiniteTimeAction* action, unsigned times);
    RefPtr<Action> clone() const override;
    void forgetTarget() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return m_inner.get(); }

  protected:
    Repeat(FiniteTimeAction* action, unsigned times);
    RefPtr<FiniteTimeAction> m_inner;
    unsigned m_times;
    unsigned m_round = 0;
    bool m_innerStarted = false;
};

// Runs an interval action again and again, never done. Leftover time of a
// round goes to the next round (no drift). A round restarts the inner action
// from the target's state at that moment (a MoveBy keeps moving on).
class RepeatForever : public Action
{
  public:
    static RefPtr<RepeatForever> create(ActionInterval* action);
    RefPtr<Action> clone() const override;
    void forgetTarget() override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    ActionInterval* getInnerAction() const { return m_inner.get(); }
    // Completed rounds since start.
    unsigned long long rounds() const { return m_rounds; }

  protected:
    explicit RepeatForever(ActionInterval* action);
    RefPtr<ActionInterval> m_inner;
    double m_elapsed = 0; // inside the current round
    unsigned long long m_rounds = 0;
};

} // namespace engine

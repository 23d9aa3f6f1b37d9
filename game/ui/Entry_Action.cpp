/*
 * Gives a sprite its entrance motion. The position it has at the call is taken as home, so place
 * it first; it is then moved away or left there, waits, and plays the motion chosen by `kind`.
 * Kinds 0, 3 and 7 travel home from outside, 4 pulses the scale and 5 shakes; other values do
 * nothing.
 */
#include "game/ui/Entry_Action.hpp"

#include "engine/actions/ActionEase.hpp"
#include "engine/actions/ActionInterval.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Node.hpp"

#include <vector>

namespace
{

// Kind-5 targets as offsets from home in step units (a, b); each is taken from
// home, not from the previous target.
struct ShakeOffset {
    float a, b;
};
// The closing {0, 0} brings the sprite back exactly to home.
constexpr ShakeOffset kShake[Entry_Action::Shake_Steps] = {
    {+3, +3}, {0, -4}, {-5, 0},  {+3, +1}, {+3, +3}, {0, -5}, {-5, 0},  {+3, +3},
    {0, -4},  {-5, 0}, {+3, +3}, {+3, +3}, {0, -4},  {-5, 0}, {+3, +3}, {0, 0},
};

// A wait of `delay` seconds, then the motion.
void runAfterDelay(engine::Node* sprite, float delay, engine::FiniteTimeAction* motion)
{
    sprite->runAction(engine::Sequence::create(engine::DelayTime::create(delay), motion).get());
}

} // namespace

void Entry_Action::EntryAction(engine::Node* sprite, float duration, float delay, int kind)
{
    using namespace engine;
    const Size win = Director::instance().getWinSize();
    if (kind < 0 || kind > 7) return;
    if (!sprite) return;

    const Vec2 home = sprite->getPosition();
    switch (kind) {
    case 0:
        // Moved away at once, not after the delay, so the sprite waits out of place: 1024 units
        // above home in a 768-high window.
        sprite->setPosition(home.x, home.y + 1024.0f * win.height / 768.0f);
        runAfterDelay(sprite, delay, EaseBounceOut::create(MoveTo::create(duration, home).get()).get());
        break;
    case 3:
        sprite->setPosition(home.x + win.width, home.y);
        runAfterDelay(sprite, delay, EaseBounceOut::create(MoveTo::create(duration, home).get()).get());
        break;
    case 4: {
        // The mean of both window scales: 2048 x 768 gives (2 + 1) / 2 = 1.5, so the sprite goes
        // to 1.2 and then to 1.5. The pulse lasts twice `duration` and ends at m whatever the
        // scale was before.
        const float m = (win.width / 1024.0f + win.height / 768.0f) / 2.0f;
        runAfterDelay(
            sprite, delay,
            Sequence::create(ScaleTo::create(duration, 0.8f * m), ScaleTo::create(duration, m)).get());
        break;
    }
    case 5: {
        // In a 1024 x 768 window a is 1.333 and b is 0.75, so {+3, +3} means 4 right and 2.25 up.
        const float a = win.width / 768.0f;
        const float b = win.height / 1024.0f;
        // Owns the moves while `steps` holds plain pointers to them, so it must live until the
        // sequence is made. `duration` plays no part here: each step takes Shake_Step.
        std::vector<RefPtr<MoveTo>> moves;
        std::vector<FiniteTimeAction*> steps;
        for (const ShakeOffset& o : kShake) {
            moves.push_back(MoveTo::create(Shake_Step, Vec2(home.x + o.a * a, home.y + o.b * b)));
            steps.push_back(moves.back().get());
        }
        runAfterDelay(sprite, delay, Sequence::createWithVector(steps).get());
        break;
    }
    case 7:
        sprite->setPosition(home.x - win.width, home.y);
        runAfterDelay(sprite, delay, MoveTo::create(duration, home).get());
        break;
    default: // 1, 2, 6: no motion of their own
        break;
    }
}

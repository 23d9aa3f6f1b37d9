/*
 * Builds and copies an opacity action that works out each level from its two stored ends and the
 * progress, never from the node's current opacity.
 */
#include "game/ui/FadeInRange.hpp"

#include "engine/scene/Node.hpp"

#include <algorithm>
#include <cmath>

engine::RefPtr<FadeInRange> FadeInRange::create(float duration, int32_t from, int32_t to)
{
    engine::RefPtr<FadeInRange> action(new FadeInRange());
    action->initWithDuration(duration);
    action->From_Opacity = from;
    action->To_Opacity = to;
    return action;
}

engine::RefPtr<engine::Action> FadeInRange::clone() const
{
    auto copy = create(getDuration(), From_Opacity, To_Opacity);
    copy->setTag(getTag());
    return copy;
}

void FadeInRange::update(float t)
{
    if (!m_target) return;
    if (!m_target->supportsOpacity()) return;
    const float span = float(To_Opacity - From_Opacity) * t;
    // From 255 to 100 at t = 0.5 the span is -77.5, which truncates to -77 and gives level 178.
    const int32_t level = From_Opacity + int32_t(std::trunc(span));
    // An eased progress may leave [0, 1]; keep the byte from wrapping round.
    m_target->setOpacity(uint8_t(std::clamp(level, 0, 255)));
}

#pragma once
// FadeInRange: moves a node's opacity from one level to another over a
// duration (the engine's fades only go 0 -> 255 or 255 -> 0). Used for the
// twinkling stars (100 <-> 255) and the glowing paint buttons (200 -> 255).
//
// opacity(t) = From_Opacity + trunc((To_Opacity - From_Opacity) * t), the
// product in single precision, truncated toward zero, so it fades down as well
// as up. It does not touch the opacity when it starts: the first step (t = 0)
// sets From_Opacity. On a node without opacity (a plain Node) it runs its time
// and changes nothing.
#include "engine/actions/ActionInterval.hpp"

#include <cstdint>

class FadeInRange : public engine::FadeIn
{
  public:
    // duration in seconds; from and to are opacities 0..255.
    static engine::RefPtr<FadeInRange> create(float duration, int32_t from, int32_t to);

    engine::RefPtr<engine::Action> clone() const override;
    void update(float t) override;

    int32_t From_Opacity = 0;
    int32_t To_Opacity = 255;

  protected:
    FadeInRange() = default;
};

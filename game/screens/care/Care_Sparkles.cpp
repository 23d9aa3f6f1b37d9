// The celebration: ten stars that spin, pulse and twinkle for five seconds,
// either at fixed points over the car (dents done) or anywhere in the window
// (interior clean). The stars are made with the interior view and reused.
#include "game/screens/care/Care_Sparkles.hpp"

#include "game/app/GameState.hpp"
#include "game/ui/FadeInRange.hpp"

#include "tables/CareActivities.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/base/Random.hpp"
#include "engine/scene/Sprite.hpp"

#include <cassert>

using namespace engine;

namespace
{

constexpr float kShowSeconds = 5.0f;

} // namespace

void Care_Sparkles::Create(const Care_Stage& stage, int z)
{
    Attach(stage);
    for (Sprite*& star : Star_Sprites) {
        star = stage.Add_Sprite("Star_1.png", z);
        Care_Park(star, Star_Park_Point);
    }
}

void Care_Sparkles::Star_Twinkle(Sprite* star)
{
    const float avg = Stage().Avg_Scale();
    // Spin, pulse the opacity 100 <-> 255 and breathe the scale, 2 s a round.
    Run(star, RepeatForever::create(Spawn::create(RotateBy::create(2.0f, 360.0f),
                                                  Sequence::create(FadeInRange::create(1.0f, 100, 255),
                                                                   FadeInRange::create(1.0f, 255, 100)),
                                                  Sequence::create(ScaleTo::create(1.0f, 0.8f * avg),
                                                                   ScaleTo::create(1.0f, avg)))
                                        .get()));
    // Leave the window after the show; the twinkle goes on until the next use.
    Run(star, Sequence::create(DelayTime::create(kShowSeconds), MoveTo::create(0.1f, Star_Leave_Point)));
}

void Care_Sparkles::Washing_Star_Particle()
{
    assert(Which_Car >= 1 && Which_Car <= 10);
    for (Sprite* star : Star_Sprites)
        star->stopAllActions();
    for (int i = 0; i < 10; ++i) {
        const tables::Design_Point p = tables::Care_Star_Points[Which_Car - 1][i];
        Star_Sprites[i]->setPosition(Stage().Design(float(p.x), float(p.y)));
    }
    for (Sprite* star : Star_Sprites)
        Star_Twinkle(star);
}

void Care_Sparkles::InnerView_Star_Animation()
{
    for (Sprite* star : Star_Sprites) {
        star->stopAllActions();
        star->setPosition(Stage().Random_Window_Point());
    }
    for (Sprite* star : Star_Sprites)
        Star_Twinkle(star);
}

void Care_Sparkles::Stop_And_Park_Stars()
{
    for (Sprite* star : Star_Sprites) {
        star->stopAllActions();
        Care_Park(star, Star_Park_Point);
    }
}

void Care_Sparkles::Park_Stars()
{
    for (Sprite* star : Star_Sprites)
        Care_Park(star, Star_Park_Point);
}

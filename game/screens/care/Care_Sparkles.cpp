// The celebration: ten stars that spin, pulse and twinkle for five seconds,
// either at fixed points over the car (dents done) or anywhere in the window
// (interior clean). The stars are made with the interior view and reused.
#include "game/screens/care/Care_Sparkles.hpp"

#include "game/app/GameState.hpp"
#include "game/ui/FadeInRange.hpp"

#include "engine/actions/ActionInterval.hpp"
#include "engine/base/Random.hpp"
#include "engine/scene/Sprite.hpp"

#include <cassert>

using namespace engine;

namespace
{

// [car - 1][star], design points over each car's body.
// clang-format off
constexpr Vec2 kStarPoints[10][10] = {
    {{320.2f, 507.7f}, {301.4f, 418.86f}, {426.07f, 395.92f}, {466.12f, 486.71f}, {524.97f, 357.98f},
     {540.05f, 289.07f}, {634.73f, 375.89f}, {611.87f, 461.82f}, {712.71f, 475.76f}, {832.53f, 391.94f}},
    {{247.41f, 434.83f}, {391.21f, 417.88f}, {459.15f, 351.98f}, {500.0f, 423.88f}, {558.85f, 345.98f},
     {641.86f, 330.01f}, {591.93f, 460.77f}, {677.69f, 436.85f}, {798.48f, 405.89f}, {855.39f, 361.95f}},
    {{244.33f, 470.74f}, {384.24f, 535.67f}, {415.21f, 445.85f}, {364.3f, 362.92f}, {553.99f, 396.89f},
     {535.99f, 551.64f}, {678.67f, 492.71f}, {764.6f, 502.68f}, {780.65f, 428.83f}, {648.84f, 412.86f}},
    {{248.38f, 449.82f}, {274.32f, 400.86f}, {394.13f, 516.7f}, {421.21f, 421.86f}, {533.89f, 369.98f},
     {581.88f, 454.77f}, {651.75f, 457.77f}, {791.51f, 436.85f}, {725.68f, 376.95f}, {526.92f, 339.98f}},
    {{223.41f, 448.77f}, {260.38f, 374.92f}, {395.11f, 451.77f}, {481.03f, 351.98f}, {543.94f, 533.64f},
     {617.87f, 452.82f}, {648.84f, 373.95f}, {724.71f, 459.79f}, {833.5f, 471.79f}, {898.35f, 417.88f}},
    {{264.43f, 485.74f}, {267.35f, 400.86f}, {429.15f, 465.79f}, {550.91f, 360.98f}, {576.85f, 532.67f},
     {652.73f, 487.76f}, {649.81f, 398.92f}, {736.71f, 445.85f}, {855.39f, 451.77f}, {914.4f, 357.98f}},
    {{284.37f, 451.77f}, {360.25f, 405.89f}, {442.12f, 443.83f}, {504.06f, 342.01f}, {644.78f, 340.96f},
     {582.85f, 418.86f}, {599.87f, 490.76f}, {723.58f, 434.83f}, {699.74f, 367.95f}, {859.44f, 401.92f}},
    {{278.37f, 427.86f}, {365.27f, 368.92f}, {461.09f, 346.95f}, {472.12f, 492.71f}, {594.85f, 456.8f},
     {613.82f, 506.73f}, {633.76f, 366.98f}, {542.97f, 291.1f}, {716.61f, 452.82f}, {797.51f, 387.89f}},
    {{281.29f, 457.77f}, {359.28f, 425.83f}, {452.01f, 423.88f}, {494.0f, 513.7f}, {623.87f, 515.73f},
     {621.76f, 408.89f}, {581.88f, 327.01f}, {648.84f, 369.98f}, {700.72f, 459.79f}, {788.59f, 381.89f}},
    {{255.35f, 454.77f}, {266.38f, 355.95f}, {409.21f, 382.95f}, {441.15f, 516.7f}, {586.9f, 488.73f},
     {545.88f, 385.95f}, {523.02f, 287.05f}, {632.79f, 360.98f}, {656.78f, 454.77f}, {794.59f, 378.89f}},
};
// clang-format on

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
        const Vec2 p = kStarPoints[Which_Car - 1][i];
        Star_Sprites[i]->setPosition(Stage().Design(p.x, p.y));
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

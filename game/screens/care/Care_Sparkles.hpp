#pragma once
// The celebration: ten stars that spin, pulse and twinkle for five seconds,
// either at fixed points over the car (the dents are done) or anywhere in the
// window (the interior is clean). Made once, reused for every celebration.
#include "game/screens/care/Care_Activity.hpp"

#include <array>

namespace engine
{
class Sprite;
}

class Care_Sparkles : public Care_Activity
{
  public:
    Care_Sparkles() : Care_Activity(Care_Action_Tag::Sparkles) {}

    // The ten stars, parked, at z (above everything they celebrate).
    void Create(const Care_Stage& stage, int z);

    // Stars at the car's own points (Which_Car), twinkling.
    void Washing_Star_Particle();
    // Stars at random window points, twinkling.
    void InnerView_Star_Animation();
    // Stops every star and parks it.
    void Stop_And_Park_Stars();
    // Parks the stars only: a running celebration finishes out of sight.
    void Park_Stars();

    std::array<engine::Sprite*, 10> Star_Sprites{};

  private:
    void Star_Twinkle(engine::Sprite* star);
};

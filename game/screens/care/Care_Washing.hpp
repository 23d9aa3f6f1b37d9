#pragma once
// Washing: a brush that raises shampoo foam over the car and a hand shower
// that rinses foam and dirt away. The shower can be taken from its button in
// any activity (a quick rinse); the brush and the shower head only while
// washing is the current activity. Nothing ends it.
#include "game/screens/care/Care_Activity.hpp"

#include <array>

namespace engine
{
class ParticleSystem;
class Sprite;
} // namespace engine

class Care_Car;

class Care_Washing : public Care_Activity
{
  public:
    Care_Washing() : Care_Activity(Care_Action_Tag::Washing) {}

    // 100 bubbles (the car's own points, the rest parked), brush, spray area,
    // shower head, shower particle and button.
    void Create(const Care_Stage& stage, const Care_Car& car);

    // The wash button was pressed: shower button home, brush over the car.
    void Start();
    // Another activity took over: the brush leaves.
    void Park_Tools();
    // All 100 bubbles to opacity 0.
    void Clear_Foam();

    // What the touch grabs; `washing`: washing is the current activity.
    void Touch_Began(engine::Vec2 p, bool washing);
    // Scrubbing and rinsing. True when the shower was out in the window, so
    // the other tools must leave.
    bool Touch_Moved(engine::Vec2 p, bool washing);
    // End of every touch: the shower goes back to its button, grabs cleared.
    void Touch_Finished();

    // One pass of the spray area over foam and dirt, and of the brush over foam.
    void Rinse_Pass();
    void Scrub_Pass();

    std::array<engine::Sprite*, 100> Shampoo_Bubbles{};
    engine::Sprite* Washing_Brush = nullptr;
    engine::Sprite* Shower_Touch_Area = nullptr;
    engine::Sprite* Shower_Head = nullptr;
    engine::ParticleSystem* Shower_Particle = nullptr;
    engine::Sprite* Shower_Button = nullptr;
    // What the current touch grabbed.
    bool Is_Shower_From_Button = false, Is_Brush_Touched = false, Is_Shower_Touched = false;

  private:
    void Shower_Follow(engine::Vec2 p);

    const Care_Car* m_car = nullptr;
};

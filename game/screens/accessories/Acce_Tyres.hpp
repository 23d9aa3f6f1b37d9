#pragma once
// Tyre fitting: fifteen tyres on stands in the panel. A touch that begins on a
// tyre lifts it; while the finger drags the full-size tyre, the first move in
// which it touches a wheel's drop target fits it there (the wheel's picture
// changes, it spins back once, the race tag is written) and the tyre comes
// back under the finger, so it can be carried on to the other wheel.
#include "game/screens/accessories/Acce_Category.hpp"

#include <array>

class Acce_Car;

class Acce_Tyres : public Acce_Category
{
  public:
    static constexpr int Count = 15;

    Acce_Tyres() : Acce_Category(Acce_Action_Tag::Tyres, 5, {1520, 533}) {}

    // Thumbnails (background, tyre, stand and the invisible full-size tyre),
    // the page buttons, then the two drop targets at the layer origin.
    void Create(const Acce_Stage& stage, Acce_Car& car);
    void Create_Hint() { Acce_Category::Create_Hint("Hint_DRAG_&_SET.png"); }
    // The drop targets onto the car's wheels (5.2 s after the build).
    void Tyre_Hidden_Thumb_Position();

    void Touch_Began(engine::Vec2 p); // the pick
    void Touch_Moved(engine::Vec2 p); // the drag and the fitting
    void Touch_Ended();               // every full-size tyre back, thumbnails shown

    // Item i at [i - 1].
    std::array<engine::Sprite*, Count> AV_Tyre_Thumb_Bg{}, AV_Tyre_Thumb{}, AV_Tyre_Stand{}, AV_Tyre_Big{};
    engine::Sprite* AV_Front_Tyre_Point = nullptr;
    engine::Sprite* AV_Back_Tyre_Point = nullptr;
    int AV_Selected_Tyre = 0; // 0 none, else 1..15; cleared at every touch end

  private:
    void Fit(engine::Sprite* wheel, int tyre, int& raceTag);

    Acce_Car* m_car = nullptr;
};

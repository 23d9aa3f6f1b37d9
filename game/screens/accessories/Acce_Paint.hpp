#pragma once
// Spray paint: thirty colours. A touch that begins on a colour picks it; the
// drag lifts a copy of the can under the finger and the spraying can 50
// design units up and to the right; every body area the spray touches takes
// the colour with a short glow, once per touch. Car 9's back area keeps its
// own colours.
#include "game/screens/accessories/Acce_Category.hpp"

#include "engine/math/Math.hpp"

#include <array>

class Acce_Car;

class Acce_Paint : public Acce_Category
{
  public:
    static constexpr int Count = 30;

    Acce_Paint() : Acce_Category(Acce_Action_Tag::Paint, 10, {1492, 520}) {}

    // The spray can animation and its hit point, parked.
    void Create_Spray(const Acce_Stage& stage);
    // Thumbnails (can, tinted paint, pattern, all turned 40 degrees) with
    // their drag copies, then the page buttons.
    void Create(Acce_Car& car, engine::Color3B* lastColor);
    void Create_Hint() { Acce_Category::Create_Hint("Hint_DRAG_TO_FILL.png"); }

    void Touch_Began(engine::Vec2 p); // the colour pick
    void Touch_Moved(engine::Vec2 p); // the spray
    void Touch_Ended();               // copies and can parked, thumbnails shown
    // The areas may take paint again (every touch end).
    void Reset_Paint_Ready() { AV_Front_Paint_Ready = AV_Center_Paint_Ready = AV_Back_Paint_Ready = true; }
    void AV_Fill_Color();

    // Item i at [i - 1].
    std::array<engine::Sprite*, Count> AV_Color_Spray1{}, AV_Color_Spray2{}, AV_Color_Pattern{};
    std::array<engine::Sprite*, Count> AV_Color_Drag_Spray1{}, AV_Color_Drag_Spray2{},
        AV_Color_Drag_Pattern{};
    engine::Sprite* AV_Spray_Anim = nullptr;
    engine::Sprite* AV_Spray_Point = nullptr;
    int AV_Selected_Color = 0; // 0 none, else 1..30; cleared at every touch end
    bool AV_Front_Paint_Ready = true, AV_Center_Paint_Ready = true, AV_Back_Paint_Ready = true;

  private:
    Acce_Car* m_car = nullptr;
    engine::Color3B* m_lastColor = nullptr;
};

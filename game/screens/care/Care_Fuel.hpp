#pragma once
// Fuel refill: a full-window fuel pump working like the oil machine: one tap
// on the start button fills the tank (the button is pressed in, fuel pours,
// the bar grows, the needle swings), and 5.5 s later two decorations spin and
// sparkles appear. Closing the overlay stops the fuel's own actions only.
#include "game/screens/care/Care_Tank.hpp"

class Care_Fuel : public Care_Tank
{
  public:
    Care_Fuel() : Care_Tank(Care_Action_Tag::Fuel) {}

    void CV_Create_FualChange_View(const Care_Stage& stage);
    void CV_Open_FualChange_View();
    void CV_Close_FualChange_View();
    void CV_Fual_Cirle_Animation();
    // The start button, judged where the touch ends; a full tank ignores it.
    void Touch_Ended(engine::Vec2 p);

    Tank_View Fuel_View_State = Tank_View::Not_Built;
    Tank_Fill Fuel_Fill_State = Tank_Fill::Empty;
    std::vector<engine::Sprite*> Fuel_View_Sprites;
    engine::Sprite* Fuel_Tap_Button = nullptr;
    engine::Sprite* Fuel_Level = nullptr;
    engine::Sprite* Fuel_Fill_Sprite = nullptr;
    std::array<engine::Sprite*, 2> Fuel_Gears{};
    engine::Sprite* Fuel_Needle = nullptr;
    engine::Sprite* Fuel_Back_Button = nullptr;
    engine::Sprite* Fuel_Tap_Label = nullptr;
    std::array<engine::Sprite*, 5> Fuel_Star_Effects{};

  private:
    void Fuel_Gear_Spin(); // the two decorations, -360 degrees every 5 s
};

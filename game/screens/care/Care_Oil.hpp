#pragma once
// Oil refill: a full-window oil-change machine. One tap on its button fills
// the tank: oil pours, the level bar and the scale marker rise, and 6.5 s
// after the tap the gears turn and sparkles appear. The tank stays full for
// the rest of the visit; closing the overlay stops the oil's own actions only.
#include "game/screens/care/Care_Tank.hpp"

class Care_Oil : public Care_Tank
{
  public:
    Care_Oil() : Care_Tank(Care_Action_Tag::Oil) {}

    void CV_Create_OilChange_View(const Care_Stage& stage);
    void CV_Open_OilChange_View();
    void CV_Close_OilChange_View();
    void CV_Oil_Cirle_Animation();
    // The tap-to-fill button, judged where the touch ends; a full tank
    // ignores it.
    void Touch_Ended(engine::Vec2 p);

    Tank_View Oil_View_State = Tank_View::Not_Built;
    Tank_Fill Oil_Fill_State = Tank_Fill::Empty;
    // Every sprite in creation order, the named ones also below.
    std::vector<engine::Sprite*> Oil_View_Sprites;
    std::array<engine::Sprite*, 2> Oil_Gear_Shadows{};
    std::array<engine::Sprite*, 2> Oil_Gears{};
    engine::Sprite* Oil_Level = nullptr;
    engine::Sprite* Oil_Fill_Sprite = nullptr;
    engine::Sprite* Oil_Scale_Button = nullptr;
    engine::Sprite* Oil_Tap_Button = nullptr;
    engine::Sprite* Oil_Back_Button = nullptr;
    engine::Sprite* Oil_Tap_Label = nullptr;
    std::array<engine::Sprite*, 5> Oil_Star_Effects{};

  private:
    void Oil_Gear_Spin(); // the two gears and shadows, +-360 degrees every 5 s
};

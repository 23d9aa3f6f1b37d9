#pragma once
// The accessories screen's parts: the car and the decoration categories each
// work on the screen's stage (a layer one window width to the left: design x
// 1024..2048 is on screen) and run their actions under their own tag.
#include "game/ui/Screen_Part.hpp"

#include "engine/math/Math.hpp"

using Acce_Stage = Screen_Stage;

// One tag per part.
enum class Acce_Action_Tag : int {
    Car = 201,
    Frame,
    Tyres,
    Back_Light,
    Window_Glass,
    Paint,
    Objects,
};

class Acce_Part : public Screen_Part
{
  public:
    explicit Acce_Part(Acce_Action_Tag tag) : Screen_Part(int(tag)) {}
};

// Parking, in window pixels added to a design point, or far window points.
inline constexpr float Page_Button_Park_Shift = 15000;
inline constexpr float Panel_Park_Shift = 25000;
inline constexpr float Thumb_Park_Shift = 456464;
inline constexpr engine::Vec2 Thumb_Park_Design{1793, 676};
inline constexpr engine::Vec2 Hint_Dismissed_Point{45645648.0f, 456456.0f};
inline constexpr engine::Vec2 Dragged_Copy_Park_Point{545656.0f, 564654.0f};

// The palettes' colours as the engine's tint.
engine::Color3B Acce_Color(int rgb);

// The start screen and the car selection: where each picture lies. The game
// places its sprites from here, the studio draws its contact sheets from here
// and the tour taps the buttons.
#pragma once

#include "tables/TablePoints.hpp"

namespace tables
{

// The start screen, in the order it is built (back to front).
inline constexpr Placed_Picture Start_Background{"MAINSCREEN_Bg.png", {512, 384}};
inline constexpr Placed_Picture Start_Car{"MAINSCREEN_Car.png", {525, 247}};
inline constexpr Placed_Picture Start_Shower{"MAINSCREEN_shower.png", {760, 304}};
// The lamps swing from their upper outer corners.
inline constexpr Placed_Picture Start_Lamp_Right{"MAINSCREEN_light.png", {830, 475}};
inline constexpr Anchor_Point Start_Lamp_Right_Anchor{1, 1};
inline constexpr Placed_Picture Start_Lamp_Left{"MAINSCREEN_light2.png", {224, 469}};
inline constexpr Anchor_Point Start_Lamp_Left_Anchor{0, 1};
inline constexpr Placed_Picture Start_Upper_Wall{"MAINSCREEN_upperwall.png", {518, 292}};
inline constexpr Placed_Picture Start_Play{"MAINSCREEN_Play.png", {521, 164}};
inline constexpr Placed_Picture Start_Sound{"MAINSCREEN_soundon.png", {737, 171}};
inline constexpr const char* Start_Sound_Off_Picture = "MAINSCREEN_soundoff.png";
inline constexpr Placed_Picture Start_Shutter{"MAINSCREEN_Shutter.png", {512, 395}};
inline constexpr Placed_Picture Start_Touch_To_Open{"touchtoopen.png", {507, 137}};

// The car selection. The shown car lies in the middle, the others a window
// to either side.
inline constexpr Placed_Picture Selection_Background{"LevelSelection_bg.png", {512, 384}};
inline constexpr Design_Point Selection_Car{512, 320};
inline constexpr double Selection_Car_Spacing = 1024;
inline constexpr Placed_Picture Selection_Next{"LevelSelection_next.png", {894, 160}};
inline constexpr Placed_Picture Selection_Previous{"LevelSelection_pre.png", {133, 160}};
inline constexpr Placed_Picture Selection_Back{"LevelSelection_back.png", {106, 628}};
inline constexpr Placed_Picture Selection_Sound{"LevelSelection_soundon.png", {915, 628}};
inline constexpr const char* Selection_Sound_Off_Picture = "LevelSelection_soundoff.png";

} // namespace tables

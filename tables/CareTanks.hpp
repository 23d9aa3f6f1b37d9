// The oil and fuel overlays of the care screen: each a table of pictures laid
// out at one depth (creation order is drawing order). The game builds the
// overlays from these rows, the studio draws its contact sheets from them.
#pragma once

#include "tables/TablePoints.hpp"

namespace tables
{

enum class Tank_Scale {
    Screen,  // (scaleX, scaleY)
    Uniform, // the average of the two
    Level,   // x the average, y the overlay's empty-bar fraction of it
};

struct Tank_Row {
    const char* picture;
    Design_Point open; // while the overlay is open
    Tank_Scale scale;
    Anchor_Point anchor;
};

inline constexpr Anchor_Point Tank_Centre{0.5, 0.5};
inline constexpr Anchor_Point Tank_Foot{0.5, 0};

inline constexpr int Oil_Row_Count = 20;
inline constexpr Tank_Row Oil_Rows[Oil_Row_Count] = {
    {"CV_OF_BG_SCALEBLE.jpg", {512, 384}, Tank_Scale::Screen, Tank_Centre},
    {"CV_OF_ACCE_DESIGN1.png", {430, 391}, Tank_Scale::Screen, Tank_Centre},
    {"CV_OF_ACCE_DESIGN2.png", {406, 526}, Tank_Scale::Screen, Tank_Centre},
    {"CV_OF_SHADOW2.png", {178, 243}, Tank_Scale::Uniform, Tank_Centre},
    {"CV_OF_OBJECT_2.png", {173, 243}, Tank_Scale::Uniform, Tank_Centre},
    {"CV_OF_SHADOW.png", {540, 209}, Tank_Scale::Uniform, Tank_Centre},
    {"CV_OF_OBJECT.png", {535, 209}, Tank_Scale::Uniform, Tank_Centre},
    {"CV_OF_ACCE_DESIGN5.png", {459, 376}, Tank_Scale::Screen, Tank_Centre},
    {"CV_OF_ACCE_DESIGN7.png", {749, 441}, Tank_Scale::Screen, Tank_Centre},
    {"Main_Oil.png", {891, 80}, Tank_Scale::Level, Tank_Foot},
    {"CV_Oil_Fill_Animation35.png", {750, 450}, Tank_Scale::Screen, Tank_Centre},
    {"CV_OV_ACCE_DESIGN77.png", {749, 441}, Tank_Scale::Screen, Tank_Centre},
    {"CV_OV_ACCE_DESIGN777.png", {749, 441}, Tank_Scale::Screen, Tank_Centre},
    {"CV_OF_SCALE_LINE.png", {754, 250}, Tank_Scale::Screen, Tank_Centre},
    {"CV_OF_SCALE_BUTTON.png", {762, 150}, Tank_Scale::Screen, Tank_Centre},
    {"CV_OF_ACCE_DESIGN6.png", {708, 492}, Tank_Scale::Screen, Tank_Centre},
    {"CV_OF_BUTTON_ON.png", {715, 619}, Tank_Scale::Screen, Tank_Centre},
    {"CV_OF_ACCE_DESIGN10-YELLOW-BAR.png", {512, 384}, Tank_Scale::Screen, Tank_Centre},
    {"BACK_BUTTON.png", {105, 650}, Tank_Scale::Screen, Tank_Centre},
    {"OIL_TAP_TO_FILL.png", {524, 514}, Tank_Scale::Screen, Tank_Centre},
};
// The rows the overlay moves or changes.
inline constexpr int Oil_Shadow0_Row = 3;
inline constexpr int Oil_Gear0_Row = 4;
inline constexpr int Oil_Shadow1_Row = 5;
inline constexpr int Oil_Gear1_Row = 6;
inline constexpr int Oil_Level_Row = 9;
inline constexpr int Oil_Fill_Row = 10;
inline constexpr int Oil_ScaleButton_Row = 14;
inline constexpr int Oil_TapButton_Row = 16;
inline constexpr int Oil_Back_Row = 18;
inline constexpr int Oil_Label_Row = 19;
// The level marker's design y, empty and full.
inline constexpr double Oil_Marker_Empty_Y = 150;
inline constexpr double Oil_Marker_Full_Y = 400;
// Once the tank is full.
inline constexpr const char* Oil_Full_Label_Picture = "OIL_TANK_IS_FULL.png";
inline constexpr const char* Oil_Tap_Button_Off_Picture = "CV_OF_BUTTON_OFF.png";

inline constexpr int Fuel_Row_Count = 19;
inline constexpr Tank_Row Fuel_Rows[Fuel_Row_Count] = {
    {"CV_FF_FLAT_SCALABLE.jpg", {512, 384}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_DESIGN1.png", {400, 363}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_DEISIGN2.png", {452, 513}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_DEISIGN3.png", {617, 461}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_fuel_start_buytton.png", {340, 460}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_Tank1.png", {581, 410}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_Main_Fual_2.png", {765, 37}, Tank_Scale::Level, Tank_Foot},
    {"CV_Fual_Fill_Animations30.png", {587, 403}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_Tank2.png", {581, 410}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_Tank3.png", {581, 410}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_DESIGN5.png", {595, 120}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_DESIGN6.png", {25, 365}, Tank_Scale::Uniform, Tank_Centre},
    {"CV_FF_DESIGN7.png", {20, 361}, Tank_Scale::Uniform, Tank_Centre},
    {"CV_FF_DESIGN8.png", {792, 654}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_DESIGN9.png", {805, 680}, Tank_Scale::Screen, Tank_Centre},
    {"CV_FF_DESIGN10.png", {816, 630}, Tank_Scale::Screen, Tank_Foot},
    {"CV_FF_DESIGN11.png", {958, 677}, Tank_Scale::Screen, Tank_Centre},
    {"BACK_BUTTON.png", {107, 650}, Tank_Scale::Screen, Tank_Centre},
    {"Fual_TAP_TO_FILL.png", {523, 323}, Tank_Scale::Screen, Tank_Centre},
};
// The rows the overlay moves or changes.
inline constexpr int Fuel_TapButton_Row = 4;
inline constexpr int Fuel_Level_Row = 6;
inline constexpr int Fuel_Fill_Row = 7;
inline constexpr int Fuel_Gear0_Row = 11;
inline constexpr int Fuel_Gear1_Row = 12;
inline constexpr int Fuel_Needle_Row = 15;
inline constexpr int Fuel_Back_Row = 17;
inline constexpr int Fuel_Label_Row = 18;
// The start button sinks this far (design units) while it is pressed.
inline constexpr double Fuel_Button_Press_Depth = 15;
// Once the tank is full.
inline constexpr const char* Fuel_Full_Label_Picture = "Fual_TANK_IS_FULL.png";

} // namespace tables

// The race car's suspension per car, and the tyre pictures both the
// accessories screen and the race show. Lengths in metres (the race scales
// them with the window); 32 race points make one metre.
#pragma once

#include "tables/TablePoints.hpp"

namespace tables
{

// d: the struts' vertical offset from the body's centre; f, r: how far the
// front and rear wheels sit beyond their strut's centre.
struct Race_Wheels {
    double d, f, r;
};

// [car - 1]
inline constexpr Race_Wheels Race_Car_Wheels[Car_Count] = {
    {-0.19811706131736295, 0.390625, 0.234375}, {-0.19811706131736295, 0.546875, 0.78125},
    {-0.19811706131736295, 0.390625, 0.234375}, {-0.19811706131736295, 0.390625, 0.234375},
    {-0.19811706131736295, 0.546875, 1.015625}, {0.11438293868263705, 0.546875, 1.328125},
    {-0.19811706131736295, 0.546875, 1.328125}, {-0.19811706131736295, 0.390625, 0.546875},
    {-0.19811706131736295, 0.390625, 0.546875}, {-0.19811706131736295, 0.390625, 0.234375},
};

// Cars 3 and 4 carry one more pair of struts at this offset, for weight
// only; 0 for the other cars. [car - 1]
inline constexpr double Race_Extra_Strut_D[Car_Count] = {
    0, 0, 0.11438293868263705, -0.04186706131736295, 0, 0, 0, 0, 0, 0};

// The tyre picture of a tyre tag: [0] the default tyre, [1..15] the fitted ones.
inline constexpr int Tyre_Count = 15;
inline constexpr const char* Tyre_Pictures[Tyre_Count + 1] = {
    "MAIN_TYRE_IPAD_DEFAULT.png", "MAIN_TYRE1_IPAD.png",  "MAIN_TYRE2_IPAD.png",  "MAIN_TYRE3_IPAD.png",
    "MAIN_TYRE4_IPAD.png",        "MAIN_TYRE5_IPAD.png",  "MAIN_TYRE6_IPAD.png",  "MAIN_TYRE7_IPAD.png",
    "MAIN_TYRE8_IPAD.png",        "MAIN_TYRE9_IPAD.png",  "MAIN_TYRE10_IPAD.png", "MAIN_TYRE11_IPAD.png",
    "MAIN_TYRE12_IPAD.png",       "MAIN_TYRE13_IPAD.png", "MAIN_TYRE14_IPAD.png", "MAIN_TYRE15_IPAD.png"};

// A tag outside 1..15 shows the default tyre.
constexpr const char* Tyre_Picture(int tag) { return Tyre_Pictures[tag >= 1 && tag <= Tyre_Count ? tag : 0]; }

} // namespace tables

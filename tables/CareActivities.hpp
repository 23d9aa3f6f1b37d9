// Fixed points of the care activities: the celebration stars over each car,
// the foot pump beside the flat tyre, and the dust of the interior.
#pragma once

#include "tables/TablePoints.hpp"

namespace tables
{

inline constexpr int Care_Star_Count = 10;

// Celebration stars when the dents are done: [car - 1][star]; design points, y up, origin bottom left.
// clang-format off
inline constexpr Design_Point Care_Star_Points[Car_Count][Care_Star_Count] = {
    {{320.2, 507.7}, {301.4, 418.86}, {426.07, 395.92}, {466.12, 486.71}, {524.97, 357.98},
     {540.05, 289.07}, {634.73, 375.89}, {611.87, 461.82}, {712.71, 475.76}, {832.53, 391.94}},
    {{247.41, 434.83}, {391.21, 417.88}, {459.15, 351.98}, {500.0, 423.88}, {558.85, 345.98},
     {641.86, 330.01}, {591.93, 460.77}, {677.69, 436.85}, {798.48, 405.89}, {855.39, 361.95}},
    {{244.33, 470.74}, {384.24, 535.67}, {415.21, 445.85}, {364.3, 362.92}, {553.99, 396.89},
     {535.99, 551.64}, {678.67, 492.71}, {764.6, 502.68}, {780.65, 428.83}, {648.84, 412.86}},
    {{248.38, 449.82}, {274.32, 400.86}, {394.13, 516.7}, {421.21, 421.86}, {533.89, 369.98},
     {581.88, 454.77}, {651.75, 457.77}, {791.51, 436.85}, {725.68, 376.95}, {526.92, 339.98}},
    {{223.41, 448.77}, {260.38, 374.92}, {395.11, 451.77}, {481.03, 351.98}, {543.94, 533.64},
     {617.87, 452.82}, {648.84, 373.95}, {724.71, 459.79}, {833.5, 471.79}, {898.35, 417.88}},
    {{264.43, 485.74}, {267.35, 400.86}, {429.15, 465.79}, {550.91, 360.98}, {576.85, 532.67},
     {652.73, 487.76}, {649.81, 398.92}, {736.71, 445.85}, {855.39, 451.77}, {914.4, 357.98}},
    {{284.37, 451.77}, {360.25, 405.89}, {442.12, 443.83}, {504.06, 342.01}, {644.78, 340.96},
     {582.85, 418.86}, {599.87, 490.76}, {723.58, 434.83}, {699.74, 367.95}, {859.44, 401.92}},
    {{278.37, 427.86}, {365.27, 368.92}, {461.09, 346.95}, {472.12, 492.71}, {594.85, 456.8},
     {613.82, 506.73}, {633.76, 366.98}, {542.97, 291.1}, {716.61, 452.82}, {797.51, 387.89}},
    {{281.29, 457.77}, {359.28, 425.83}, {452.01, 423.88}, {494.0, 513.7}, {623.87, 515.73},
     {621.76, 408.89}, {581.88, 327.01}, {648.84, 369.98}, {700.72, 459.79}, {788.59, 381.89}},
    {{255.35, 454.77}, {266.38, 355.95}, {409.21, 382.95}, {441.15, 516.7}, {586.9, 488.73},
     {545.88, 385.95}, {523.02, 287.05}, {632.79, 360.98}, {656.78, 454.77}, {794.59, 378.89}},
};
// clang-format on

// Pump beside the flat tyre: [car - 1][style - 1]; design points, y up, origin bottom left.
// clang-format off
inline constexpr Design_Point Care_Pump_Points[Car_Count][2] = {
    {{607, 254}, {227, 262}}, {{633, 255}, {227, 266}}, {{582, 268}, {228, 265}}, {{578, 270}, {231, 267}},
    {{668, 271}, {229, 266}}, {{666, 271}, {227, 269}}, {{657, 272}, {225, 271}}, {{630, 266}, {228, 270}},
    {{630, 270}, {228, 269}}, {{590, 267}, {223, 269}},
};
// clang-format on

struct Care_Dust_Point {
    double x;     // design units
    double y;     // design units
    double raw_y; // unscaled window pixels, added after y was scaled
};

inline constexpr int Care_Dust_Count = 7;

// The interior's dust pieces: [piece]; design points, y up, origin bottom left, plus a raw y shift.
inline constexpr Care_Dust_Point Care_Dust_Points[Care_Dust_Count] = {
    {120, 54, 75},  {331, 49, 75},  {543, 159, 50}, {867, 59, 50},
    {799, 425, 50}, {730, 45, 750}, {528, 33, 75},
};

// The interior's vacuum cleaner where it rests: the pipe (anchored at its
// bend), the head and the nozzle tip relative to the pipe's anchor; and the
// back button. Design units.
inline constexpr Design_Point Care_Interior_Pipe{788, 296};
inline constexpr Anchor_Point Care_Interior_Pipe_Anchor{0.4, 0.5};
inline constexpr Design_Point Care_Interior_Head_Offset{20, 0};
inline constexpr Design_Point Care_Interior_Tip_Offset{25, 325};
inline constexpr Design_Point Care_Interior_Back{105, 680};

// The pump's handle (where a stroke is pressed) relative to the pump's point.
inline constexpr Design_Point Care_Pump_Handle_Offset{-60, 110};

} // namespace tables

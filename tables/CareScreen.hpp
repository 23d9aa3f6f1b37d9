// The care screen's frame: the chain of activity buttons along the top, NEXT
// swinging on the right, the shower button in the lower left. The game places
// them from here, the studio draws its contact sheets from here and the tour
// taps them.
#pragma once

#include "tables/TablePoints.hpp"

namespace tables
{

struct Care_Button {
    const char* picture;
    double x;     // design units
    double delay; // seconds before it drops in
};

inline constexpr int Care_Button_Count = 6;

// Left to right: wash, dent remover, interior, air pump, oil, fuel.
inline constexpr Care_Button Care_Buttons[Care_Button_Count] = {
    {"CV_MB_WASH.png", 80, 0.0},          {"CV_MB_DENT_REMOVER.png", 255, 0.05},
    {"CV_MB_INSIDE_CLEAN.png", 430, 0.1}, {"CV_MB_AIR_PUMP.png", 605, 0.15},
    {"CV_MB_OIL_FILL.png", 780, 0.2},     {"CV_MB_FUEL_FILL.png", 955, 0.25},
};
// The row's height: a design y, then raised by a raw shift.
inline constexpr double Care_Button_Y = 675;
inline constexpr Raw_Shift Care_Button_Lift{0, 50};

inline constexpr const char* Care_Chain_Picture = "CHAIN_FOR-BUTTONS.png";
inline constexpr Design_Point Care_Chain{512, 740};

// NEXT hangs from its top edge.
inline constexpr const char* Care_Next_Picture = "CV_MB_NEXT_BUTTON.png";
inline constexpr Design_Point Care_Next{953, 311};
inline constexpr Anchor_Point Care_Next_Anchor{0.5, 1};
// A finger on NEXT: a little below the edge it hangs from.
inline constexpr Design_Point Care_Next_Touch{953, 280};

inline constexpr const char* Care_Shower_Button_Picture = "Shower_Button_New.png";
inline constexpr Design_Point Care_Shower_Button{20, 105};

// The washing brush and the dent remover (its bolt on it) where they rest.
inline constexpr Design_Point Care_Brush_Rest{800, 384};
inline constexpr Design_Point Care_Dent_Remover_Rest{768, 358};

} // namespace tables

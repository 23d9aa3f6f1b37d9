// The top menu of the care and accessories screens: its pictures and where
// they lie. The game builds and animates the menu from these rows, the studio
// draws its contact sheets from them and the tour taps them.
#pragma once

#include "tables/TablePoints.hpp"

namespace tables
{

struct Top_Menu_Row {
    const char* toggle_closed;
    const char* toggle_open;
    const char* home;
    const char* car_selection;
    const char* share;
    const char* sound_on;
    const char* sound_off;
    bool flip_panel;
    Design_Point panel_open;   // the panel ("MM_PANEL.png") while the menu is open
    double panel_closed_shift; // design units the closed panel lies beside panel_open
    Design_Point toggle;       // the toggle, and every item while folded
    Design_Point share_open;   // the opened row
    Design_Point car_selection_open;
    Design_Point home_open;
    Design_Point sound_open;
};

inline constexpr const char* Top_Menu_Panel = "MM_PANEL.png";

// The menu is a node at this design point; its items are placed relative to it.
inline constexpr Design_Point Top_Menu_Centre{512, 384};

// Upper left, the row growing rightwards from the toggle.
inline constexpr Top_Menu_Row Care_Top_Menu{
    "CV_MM_PANEL_CLOSE.png",
    "CV_MM_PANEL_OPEN.png",
    "CV_MM_HOME.png",
    "CV_MM_CAR_SELECTION.png",
    "CV_MM_SHARE.png",
    "CV_MM_sound_ON.png",
    "CV_MM_sound_OFF.png",
    false,
    {280, 515},
    -400,
    {62, 574},
    {162, 574},
    {262, 574},
    {362, 574},
    {462, 574},
};

// Upper right of the accessories strip (design x 1024 to 2048 is its shown
// half), the row growing leftwards.
inline constexpr Top_Menu_Row Accessories_Top_Menu{
    "MM_PANEL_CLOSE.png", "MM_PANEL_OPEN.png",
    "MM_HOME.png",        "MM_CAR_SELECTION.png",
    "MM_SHARE.png",       "MM_sound_ON.png",
    "MM_sound_OFF.png",   true,
    {1771, 515},          400,
    {1982, 574},          {1882, 574},
    {1782, 574},          {1682, 574},
    {1582, 574},
};

// Where the closed panel lies.
constexpr Design_Point Top_Menu_Panel_Closed(const Top_Menu_Row& row)
{
    return {row.panel_open.x + row.panel_closed_shift, row.panel_open.y};
}

} // namespace tables

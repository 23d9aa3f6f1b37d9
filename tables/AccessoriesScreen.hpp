// The accessories screen's frame: the chain of category buttons, the thumbnail
// panel with its close and paging buttons, GO. The screen is a strip two
// windows wide whose right half is shown (design x 1024 to 2048). The game
// places its sprites from here, the studio draws its contact sheets from here
// and the tour taps them.
#pragma once

#include "tables/TablePoints.hpp"

namespace tables
{

// Design units the strip lies left of the window.
inline constexpr double Accessories_Strip_Shift = 1024;

struct Accessories_Button {
    const char* picture;
    Design_Point rest;   // on the chain (after its entry: see lift)
    Design_Point raised; // while a category is open (then also lifted out of view)
    Raw_Shift lift;      // added to rest while the button is first built
};

inline constexpr int Accessories_Button_Count = 6;

// Tyres, back light, window glass, paint, then the add-ons button: a still
// picture with the waving wand drawn over it.
inline constexpr Accessories_Button Accessories_Buttons[Accessories_Button_Count] = {
    {"AV_BUTTON_TYRES.png", {1100, 675}, {1275, 675}, {0, 50}},
    {"AV_BUTTON_BACK_LIGHT.png", {1276, 675}, {1451, 675}, {0, 50}},
    {"AV_BUTTON_WINDOW_GLASS.png", {1446, 675}, {1621, 675}, {0, 50}},
    {"AV_BUTTON_COLOR.png", {1618, 676}, {1793, 676}, {0, 50}},
    {"AV_Object_Button_Anim_STATIC.png", {1885, 686}, {1950, 676}, {0, 0}},
    {"AV_Object_Button_Anim_1.png", {1871, 687}, {1950, 676}, {0, 0}},
};

inline constexpr const char* Accessories_Chain_Picture = "CHAIN_FOR-BUTTONS.png";
inline constexpr Design_Point Accessories_Chain{1533, 742};

// The thumbnail panel and its close button while a category is open.
inline constexpr const char* Accessories_Panel_Picture = "THUMBS_PANEL.png";
inline constexpr Design_Point Accessories_Panel{1536, 696};
inline constexpr const char* Accessories_Close_Picture = "Panel_CLOSE.png";
inline constexpr Design_Point Accessories_Close{1063, 581};

// The paging buttons, shown; the hint lies where the previous button does.
inline constexpr const char* Accessories_Next_Picture = "PREV&NEXT_BTNS.png";
inline constexpr Design_Point Accessories_Next{1977, 708};
inline constexpr const char* Accessories_Previous_Picture = "NEXT&PREV_BTNS.png";
inline constexpr Design_Point Accessories_Previous{1081, 708};

// A page of thumbnails: the first at this point, the others a step right.
inline constexpr Design_Point Accessories_First_Thumb{1270, 700};
inline constexpr double Accessories_Thumb_Step = 250;
inline constexpr int Accessories_Thumbs_Per_Page = 3;

inline constexpr const char* Accessories_Go_Picture = "AV_BUTTON_GO_BTN.png";
inline constexpr Design_Point Accessories_Go{1968, 246};

} // namespace tables

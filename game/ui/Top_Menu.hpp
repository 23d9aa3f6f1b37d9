#pragma once
// The small menu in an upper corner of the care and accessories screens: a
// toggle that slides a panel in and springs home, car selection, share and
// the sound switch out of itself in a row, and folds them back again. Both
// screens keep the members below under the same names (they derive from
// Top_Menu_Parts) and differ only in their table row (tables/TopMenu.hpp) and
// in the few things a Top_Menu_Screen names; Top_Menu_Touch is the press.
//
//   Top_Menu_Build(*this, *this, kCareLayout, scale, [this](MenuItem* item) { ... });
//   Top_Menu_Touch(*this, kCareLayout, scale, item, *this, {Screen_Name::Care, ...});
#include "game/app/Screen_Flow.hpp"
#include "tables/TopMenu.hpp"

#include "engine/math/Math.hpp"

#include <functional>
#include <string>
#include <vector>

namespace engine
{
class Layer;
class MenuItem;
class MenuItemImage;
class Sprite;
} // namespace engine

class MenuPanel;

inline constexpr int Top_Toggle_Tag = 5000;
inline constexpr int Top_Home_Tag = 5001;
inline constexpr int Top_Car_Selection_Tag = 5002;
inline constexpr int Top_Share_Tag = 5003;
inline constexpr int Top_Sound_Tag = 5004;

enum class Top_Menu_Mode { Closed, Open };

struct Top_Menu_Parts {
    engine::Sprite* Top_Panel = nullptr;                 // "MM_PANEL.png"
    engine::MenuItemImage* Top_Toggle_Item = nullptr;    // tag 5000
    engine::MenuItemImage* Home_Item = nullptr;          // tag 5001
    engine::MenuItemImage* Car_Selection_Item = nullptr; // tag 5002
    engine::MenuItemImage* Share_Item = nullptr;         // tag 5003
    engine::MenuItemImage* Sound_Item = nullptr;         // tag 5004
    MenuPanel* Top_Menu = nullptr;                       // home, car selection, share, sound, toggle
    Top_Menu_Mode Top_Menu_State = Top_Menu_Mode::Closed;
};

// A screen's copy of the menu: where it lies and what it shows come from the
// shared table row; what it sounds like when it opens stays with the game.
struct Top_Menu_Layout {
    const tables::Top_Menu_Row& row;
    int soundAfterOpening; // catalogue index, or -1 for none
};

// What a press does beyond the menu itself, which differs between the screens.
struct Top_Menu_Screen {
    Screen_Name screen;                 // where home and car selection lead from
    std::function<void()> beforeToggle; // may be empty
    std::function<bool()> saveSnapshot; // false when the picture was not written
    engine::Vec2 overlayAt;             // the share overlay's position, and its z
    int overlayZ;
};

// Builds the menu folded on `layer` at z 25 (panel first, then the menu) and
// applies the sound switch (music on: resume, effects 10; off: pause, 0).
// `scale` is (Scale_X, Scale_Y). Every item calls `onTouch`.
// The pictures Top_Menu_Build asks for with this layout, in the sound
// switch's state as it stands.
std::vector<std::string> Top_Menu_Pictures(const Top_Menu_Layout& layout);

void Top_Menu_Build(engine::Layer& layer, Top_Menu_Parts& parts, const Top_Menu_Layout& layout,
                    engine::Vec2 scale, std::function<void(engine::MenuItem*)> onTouch);
// The open and close animations. Each starts by stopping the panel's and the
// items' actions, so a quick second tap reverses from wherever they are.
void Top_Menu_Open(Top_Menu_Parts& parts, const Top_Menu_Layout& layout, engine::Vec2 scale);
void Top_Menu_Close(Top_Menu_Parts& parts, const Top_Menu_Layout& layout, engine::Vec2 scale);
// Both pictures of the sound item to the on or off picture.
void Top_Menu_Show_Sound(Top_Menu_Parts& parts, const Top_Menu_Layout& layout, bool on);
// A press on one of the menu's items: the toggle opens or folds the menu,
// home and car selection leave the screen, share takes the snapshot and lays
// the share overlay over the screen's layer, the sound item flips the switch.
void Top_Menu_Touch(Top_Menu_Parts& parts, const Top_Menu_Layout& layout, engine::Vec2 scale,
                    engine::MenuItem* item, engine::Layer& layer, const Top_Menu_Screen& screen);

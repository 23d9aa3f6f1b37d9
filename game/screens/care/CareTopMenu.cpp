// The care screen's copy of the top menu: the toggle in the upper left corner,
// the row growing rightwards, and a gate: while an interior, oil or fuel
// overlay covers the screen the menu sleeps.
#include "game/app/Screen_Flow.hpp"
#include "game/app/Sounds.hpp"
#include "game/screens/care/Car_CareView.hpp"
#include "game/ui/Sharing_Screen.hpp"

#include "engine/ui/MenuItem.hpp"

using namespace engine;

namespace
{

// Items relative to the menu's centre (design (512, 384)).
constexpr Top_Menu_Layout kCareLayout{
    "CV_MM_PANEL_CLOSE.png",
    "CV_MM_PANEL_OPEN.png",
    "CV_MM_HOME.png",
    "CV_MM_CAR_SELECTION.png",
    "CV_MM_SHARE.png",
    "CV_MM_sound_ON.png",
    "CV_MM_sound_OFF.png",
    false,      // panel not flipped
    {280, 515}, // panel open
    -400,       // closed at (-120, 515)
    {-450, 190},
    {-350, 190}, // share
    {-250, 190}, // car selection
    {-150, 190}, // home
    {-50, 190},  // sound
    12,          // the horn when it opens
};

} // namespace

void Car_CareView::CV_Top_Menu_Create()
{
    Top_Menu_Build(*this, *this, kCareLayout, Vec2(Scale_X, Scale_Y),
                   [this](MenuItem* item) { CV_Top_Menu_Touch(item); });
}

void Car_CareView::CV_Top_Menu_Open() { Top_Menu_Open(*this, kCareLayout, Vec2(Scale_X, Scale_Y)); }

void Car_CareView::CV_Top_Menu_Close() { Top_Menu_Close(*this, kCareLayout, Vec2(Scale_X, Scale_Y)); }

void Car_CareView::CV_Top_Menu_Touch(MenuItem* item)
{
    if (Panel_State != Panel::Live) return;

    switch (item->getTag()) {
    case Top_Toggle_Tag:
        Sounds::Play_Sound(2);
        if (Top_Menu_State == Top_Menu_Mode::Closed) {
            Top_Menu_State = Top_Menu_Mode::Open;
            CV_Top_Menu_Open();
        } else {
            Top_Menu_State = Top_Menu_Mode::Closed;
            CV_Top_Menu_Close();
        }
        break;
    case Top_Home_Tag:
        Sounds::Play_Sound(2);
        Screen_Flow::Go(Screen_Name::Care, Screen_Name::Main);
        break;
    case Top_Car_Selection_Tag:
        Sounds::Play_Sound(2);
        Screen_Flow::Go(Screen_Name::Care, Screen_Name::Selection);
        break;
    case Top_Share_Tag: {
        Sounds::Play_Sound(2);
        // The overlay is told when the picture could not be written: it then
        // shows that nothing was saved instead of an older snapshot.
        const bool written = Save_ScreenShot();
        if (auto overlay = Sharing_Screen::create(written)) addChild(overlay.get(), 100);
        break;
    }
    case Top_Sound_Tag:
        Top_Menu_Show_Sound(*this, kCareLayout, Sounds::Toggle_Sound_Switch());
        // At the new volume: silent when just switched off.
        Sounds::Play_Sound(2);
        break;
    default:
        break;
    }
}

// The race screen: its background, the finish line, the head-up (the pedals
// along the bottom, home, replay and sound in a column on the left) and the
// result pop-up. The head-up and the pop-up travel with the car, which the
// camera keeps in the middle of the window: their x is design units from the
// car's, their y a design y. The game places them from here, the studio draws
// its contact sheets from here and the tour taps them.
#pragma once

#include "tables/TablePoints.hpp"

namespace tables
{

// The car's x in the window (the game takes half its own window's width).
inline constexpr double Race_Car_Window_X = 512;

// The background follows the car, drawn larger than the window.
inline constexpr const char* Race_Background_Picture = "bg-image.png";
inline constexpr double Race_Background_Scale = 1.1;

// In race layer points (x along the track): reaching its x ends the race.
inline constexpr Placed_Picture Race_Finish_Line{"FINISH_LINE.png", {33000, 320}};

struct Race_Pedal {
    const char* picture;
    const char* pressed; // while held
    double x;            // design units from the car's
};

// The pedals' row: a design y, then raised by a raw shift.
inline constexpr Race_Pedal Race_Accelerator{"Button_Accelaration_1.png", "Button_Accelaration_2.png", 400};
inline constexpr Race_Pedal Race_Reverse{"Button_Reverse_1.png", "Button_Reverse_2.png", -400};
inline constexpr Race_Pedal Race_Brake{"Button_Brake_1.png", "Button_Brake_2.png", 0};
inline constexpr double Race_Pedal_Y = 70;
inline constexpr Raw_Shift Race_Pedal_Lift{0, 50};

// The column on the left, top to bottom.
inline constexpr Placed_Picture Race_Home{"Button_Race_HOME.png", {-430, 680}};
inline constexpr Placed_Picture Race_Replay{"Button_Race_REPLAY.png", {-430, 580}};
inline constexpr Placed_Picture Race_Sound{"Button_Race_SOUND_ON.png", {-430, 485}};
inline constexpr const char* Race_Sound_Off_Picture = "Button_Race_SOUND_OFF.png";

// The pop-up, back to front: its backdrop (stretched: the widening is added
// to its x scale), the glow, the title (completed, or failed), then the
// buttons.
inline constexpr Placed_Picture Race_Popup_Background{"POPUP_bg.png", {0, 384}};
inline constexpr double Race_Popup_Background_Widening = 0.5;
inline constexpr Placed_Picture Race_Popup_Glow{"POPUP_1.png", {0, 384}};
inline constexpr Placed_Picture Race_Popup_Title{"POPUP_completed.png", {-35, 394}};
inline constexpr const char* Race_Popup_Failed_Picture = "POPUP_failed.png";
inline constexpr Placed_Picture Race_Popup_Home{"POPUP_HOME_BTN.png", {180, 320}};
inline constexpr Placed_Picture Race_Popup_Replay{"POPUP_REPLAY_BTN.png", {165, 470}};

} // namespace tables

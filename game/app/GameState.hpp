#pragma once
// The game's global state: plain process-wide variables that every screen reads
// and writes directly. They take their initial values at load, survive every
// screen change and are never saved.
#include <cstdint>

// Number of the selected car, 1 to 10 (set by the car selection).
extern int32_t Which_Car;
// Sound switch: 1 sound on, 0 sound off.
extern int32_t music;
// Tyre numbers fitted to the front and back wheel (0 = default tyre, 1 to 15),
// carried into the race.
extern int32_t Tyre1_Race_Tag;
extern int32_t Tyre2_Race_Tag;
// View scale reported by the host, and whether the host animates its scaling.
// Recorded only; nothing in the game's flow reads them.
extern float ScalePixels;
extern bool IsScaleWithAnimation;

// Posted when the game goes to the background (a call, the tablet sleeping):
// whatever a held finger was doing stops with it.
inline constexpr const char* Game_Paused_Notification = "Game_Paused";

// Puts every global back to its process-start value. A real process never needs
// this; tests and the headless driver start each run from a clean state.
void Reset_Game_State();

/*
 * Defines the shared globals; Reset_Game_State repeats their starting values by hand, so change
 * both together.
 */
#include "game/app/GameState.hpp"

int32_t Which_Car = 1;
int32_t music = 1;
int32_t Tyre1_Race_Tag = 0;
int32_t Tyre2_Race_Tag = 0;
float ScalePixels = 0;
bool IsScaleWithAnimation = false;

void Reset_Game_State()
{
    Which_Car = 1;
    music = 1;
    Tyre1_Race_Tag = 0;
    Tyre2_Race_Tag = 0;
    ScalePixels = 0;
    IsScaleWithAnimation = false;
}

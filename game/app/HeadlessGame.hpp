#pragma once
// The game inside the engine's headless driver: what `garage --headless`,
// `garage --tour` and the game's tests share.
//
//   engine::HeadlessDriver driver(options);
//   Start_Headless_Game(driver);     // the game launches: Main_Screen runs
//   driver.step("tap 512 395");
#include "engine/runtime/HeadlessDriver.hpp"

#include <string>

// The dump's "globals": Which_Car, music, Tyre1_Race_Tag, Tyre2_Race_Tag.
engine::JsonValue Game_Globals_Json();

// Installs the globals provider, plays the host's part (library load, then the
// renderer-initialisation entry point with the driver's surface size) and so
// launches the game. False when the driver could not start (logged).
bool Start_Headless_Game(engine::HeadlessDriver& driver);

// The game's rules for the monkey: the globals in their ranges (Which_Car 1 to
// 10, the tyre tags 0 to 15, music 0 or 1). Empty when all hold, else the first
// broken one.
std::string Game_Broken_Rule();

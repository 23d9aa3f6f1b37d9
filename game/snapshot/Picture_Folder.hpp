#pragma once
// Where a saved snapshot goes on the desktop: the user's pictures folder.
//   1. $XDG_PICTURES_DIR when set and not empty;
//   2. XDG_PICTURES_DIR of the user-dirs file ($XDG_CONFIG_HOME/user-dirs.dirs,
//      else ~/.config/user-dirs.dirs), "$HOME" expanded;
//   3. ~/Pictures.
// Empty when none can be found (no HOME). In the browser: "Pictures" in the
// writable folder, and Copy_To_Pictures also offers the copy as a download.
#include <ctime>
#include <string>

std::string Pictures_Directory();

// "Garage 2024-05-01 14-03-22.png" for the local time `when`.
std::string Picture_File_Name(std::time_t when);

// Copies the PNG at `source` into the pictures folder (FileUtils' picturesPath()
// when set, as in a headless run, else Pictures_Directory()) under a name with the
// current date and time (a " (2)", " (3)"... suffix when that name is taken).
// Written through the engine's checked write: all of it or no file at all.
// Returns the new file's path, or "" when it could not be written (logged).
std::string Copy_To_Pictures(const std::string& source);

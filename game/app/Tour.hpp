#pragma once
// The tour: a built-in script that walks through every screen of the game and
// writes a screenshot after each step (`garage --tour DIR`). It is the quickest
// way to look at the game, and each screen adds its own steps in its section of
// Tour.cpp.
//
// A step is a few lines of the headless driver's script (tap, wait, drag, ...)
// played from where the previous step left the game, then a screenshot named
// "NN_<name>.png" (NN = the step's number from 01). The tour also writes
// "tour.txt": one line per screenshot with its caption.
//
// Some steps also dump the scene with its draw list (`dump`, NAME.json) at the
// moment of their screenshot: the busiest frame of each screen, for the peer
// benchmark. Dumps whose moment needs play of its own (ten add-ons on the car)
// come after the last screenshot, so the pictures keep their timing.
#include "engine/runtime/HeadlessDriver.hpp"

#include <string>
#include <vector>

struct Tour_Step {
    std::string name;                // file name part: lower case, underscores
    std::string caption;             // what the picture shows, for tour.txt
    std::vector<std::string> script; // driver lines played before the shot
    // When set: this file of the writable folder is the step's picture
    // instead of a screenshot (the race's hand-off picture, for one).
    std::string picture = {};
    // When set: the scene is dumped as <dump>.json right after the screenshot.
    std::string dump = {};
};

// Every step, in order.
std::vector<Tour_Step> Tour_Steps();
// Played after the last screenshot: each step's lines, then its dump (no
// screenshot; `name` and `picture` unused).
std::vector<Tour_Step> Tour_Dump_Steps();

// Plays the tour on a started driver (the game running on its first screen);
// screenshots, dumps and tour.txt go into the driver's output folder. False at the
// first line the driver refuses (error: "stopped at <step>: ..."). A file that
// cannot be written (the writable folder missing, say) does not stop it: the
// failure is logged, the tour goes on, and it returns false at the end (error:
// "went through every step, but ...").
bool Run_Tour(engine::HeadlessDriver& driver, std::string* error = nullptr);

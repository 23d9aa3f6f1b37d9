#pragma once
// The tour's steps for the care screen's activities: dents, interior, tyre, oil
// and fuel, each opened, played through and finished. They start on the care
// screen of car 3 with the panel live and no overlay open, and leave it so.
#include "game/app/Tour.hpp"

#include <vector>

void Add_Care_Activity_Tour_Steps(std::vector<Tour_Step>& steps);

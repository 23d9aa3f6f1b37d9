#pragma once
// The screens' table points as a headless script's window points, for the
// tour and the benchmarks that play the game by script lines.
#include "tables/AccessoriesScreen.hpp"
#include "tables/CareScreen.hpp"
#include "tables/RaceScreen.hpp"
#include "tables/TablePoints.hpp"

#include <cmath>
#include <string>

namespace script_points
{

// The tour's window is the 1024 x 768 design window, so a table's design point
// is a window point; the accessories strip lies one window to the left.
inline std::string at(double x, double y)
{
    return std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y));
}
inline std::string at(tables::Design_Point p) { return at(p.x, p.y); }
inline std::string onStrip(tables::Design_Point p) { return at(p.x - tables::Accessories_Strip_Shift, p.y); }

inline std::string careButton(int i)
{
    return at(tables::Care_Buttons[i].x, tables::Care_Button_Y + tables::Care_Button_Lift.y);
}
// A category button at rest, a thumbnail of the open page.
inline std::string categoryButton(int i) { return onStrip(tables::Accessories_Buttons[i].rest); }
inline std::string thumb(int i)
{
    return onStrip({tables::Accessories_First_Thumb.x + tables::Accessories_Thumb_Step * i,
                    tables::Accessories_First_Thumb.y});
}
// The race's head-up and pop-up travel with the car in the window's middle.
inline std::string besideCar(tables::Design_Point p) { return at(tables::Race_Car_Window_X + p.x, p.y); }
inline std::string pedal(const tables::Race_Pedal& p)
{
    return besideCar({p.x, tables::Race_Pedal_Y + tables::Race_Pedal_Lift.y});
}

} // namespace script_points

// The care activities in the tour. The steps are fixed script lines, so they
// cover both flat-tyre builds of the car: a dent point or pump handle of the
// other build is touched too, which does nothing there.
#include "game/app/Care_Tour.hpp"

#include "tables/CareActivities.hpp"
#include "tables/CareScreen.hpp"
#include "tables/CareTanks.hpp"

#include "engine/math/Math.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using engine::Vec2;

namespace
{

std::string line(const char* command, Vec2 p)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s %.2f %.2f", command, p.x, p.y);
    return text;
}

// A finger drag at about 8 design units a frame.
std::string drag(Vec2 from, Vec2 to)
{
    char text[160];
    const double seconds = std::max(1.0 / 60, from.distance(to) / 8.0 / 60.0);
    std::snprintf(text, sizeof text, "drag %.2f %.2f %.2f %.2f %.3f", from.x, from.y, to.x, to.y, seconds);
    return text;
}

// Car 3's dents in both builds (the tour's car); the first is on the car in both.
constexpr Vec2 kCar3Dents[] = {
    {488.01f, 411.89f}, {371.27f, 387.89f}, {558.85f, 469.77f}, {240.44f, 487.76f}, {293.29f, 468.79f},
    {458.01f, 463.77f}, {571.83f, 387.89f}, {672.67f, 487.76f}, {766.54f, 468.79f}, {371.27f, 487.76f},
};
constexpr Vec2 point(tables::Design_Point p) { return {float(p.x), float(p.y)}; }

// Car 3's pump handles: right-hand tyre flat, left-hand tyre flat.
constexpr Vec2 handle(int style)
{
    const tables::Design_Point pump = tables::Care_Pump_Points[3 - 1][style - 1];
    return point({pump.x + tables::Care_Pump_Handle_Offset.x, pump.y + tables::Care_Pump_Handle_Offset.y});
}
constexpr Vec2 kCar3Handles[] = {handle(1), handle(2)};

// Panel buttons (the row's design y plus its raw lift: the tour's window is the design window).
constexpr Vec2 button(int i)
{
    return point({tables::Care_Buttons[i].x, tables::Care_Button_Y + tables::Care_Button_Lift.y});
}
constexpr Vec2 kDentButton = button(1), kInteriorButton = button(2), kAirButton = button(3),
               kOilButton = button(4), kFuelButton = button(5);

void addDentSteps(std::vector<Tour_Step>& steps)
{
    steps.push_back({"dent_tool",
                     "Dent removal: the dent remover waits beside the car",
                     {line("tap", kDentButton), "wait 0.3"}});
    // The finger puts the tool straight onto a dent (it snaps there), lifts and
    // taps it. Dents that touch each other may hand the tool on, so the round is
    // played twice; once every dent is gone the touches do nothing.
    auto pull = [](Vec2 d, std::vector<std::string>& into) {
        into.insert(into.end(), {line("down", d + Vec2(30, -30)), line("move", d), line("up", d)});
    };
    std::vector<std::string> script;
    pull(kCar3Dents[0], script);
    steps.push_back({"dent_snapped", "The tool snapped onto a dent", script});
    steps.push_back({"dent_pulled",
                     "A tap pulls the dent out; the bolt spins",
                     {line("tap", kCar3Dents[0]), "wait 0.2"}});
    script.clear();
    for (int round = 0; round < 2; ++round) {
        for (Vec2 d : kCar3Dents) {
            pull(d, script);
            script.push_back(line("tap", d));
        }
    }
    script.push_back("wait 0.3");
    steps.push_back({"dents_done", "Every dent pulled: stars over the car, the tool is put away", script});
    steps.push_back({"dents_done_later", "The stars leave after five seconds", {"wait 5.2"}});
}

void addInteriorSteps(std::vector<Tour_Step>& steps)
{
    steps.push_back({"interior_open",
                     "Interior cleaning: seven pieces of dust and the vacuum",
                     {line("tap", kInteriorButton), "wait 0.5"}});
    // The pipe is held high above its anchor, so the nozzle (325 above the anchor)
    // can reach the floor while the finger stays in the window; the head stays
    // below design y 400.
    const float grip = 250;
    const Vec2 tip(25, 325);
    const Vec2 dust[7] = {{120, 129}, {331, 124}, {543, 209}, {867, 109}, {799, 475}, {730, 795}, {528, 108}};
    const int order[7] = {4, 5, 3, 2, 6, 1, 0};
    Vec2 pipe(788, 296);
    std::vector<std::string> script;
    for (int n = 0; n < 7; ++n) {
        Vec2 goal = dust[order[n]] - tip;
        goal.y = std::clamp(goal.y, 1 - grip, 390.0f);
        script.push_back(drag(pipe + Vec2(0, grip), goal + Vec2(0, grip)));
        pipe = goal;
        if (n == 2) {
            steps.push_back({"interior_vacuum", "The nozzle takes every piece it touches", script});
            script.clear();
        }
    }
    script.push_back("wait 0.3");
    steps.push_back({"interior_clean", "All seven pieces gone: stars, the vacuum is put away", script});
    steps.push_back({"interior_closed",
                     "The back button closes the interior",
                     {"wait 5.0", line("tap", point(tables::Care_Interior_Back)), "wait 0.3"}});
}

void addTyreSteps(std::vector<Tour_Step>& steps)
{
    steps.push_back({"tyre_pump",
                     "Tyre inflation: the foot pump beside the flat tyre",
                     {line("tap", kAirButton), "wait 0.3"}});
    std::vector<std::string> stroke;
    for (Vec2 handle : kCar3Handles)
        stroke.push_back(line("tap", handle));
    stroke.push_back("wait 0.75");
    steps.push_back({"tyre_half", "One stroke: the tyre is half full, the car half level", stroke});
    steps.push_back(
        {"tyre_full", "Two strokes: the tyre is full, the car stands level, the pump leaves", stroke});
}

void addTankSteps(std::vector<Tour_Step>& steps)
{
    steps.push_back(
        {"oil_open", "Oil refill: the oil machine, TAP TO FILL", {line("tap", kOilButton), "wait 0.5"}});
    steps.push_back({"oil_pouring",
                     "One tap: the oil pours",
                     {line("tap", point(tables::Oil_Rows[tables::Oil_TapButton_Row].open)), "wait 1.2"}});
    steps.push_back({"oil_rising", "The level bar and the marker rise", {"wait 3.3"}});
    steps.push_back({"oil_full", "Full: the gears turn, sparkles", {"wait 2.5"}});
    steps.push_back({"oil_reopened",
                     "Closed and opened again: TANK IS FULL",
                     {line("tap", point(tables::Oil_Rows[tables::Oil_Back_Row].open)), "wait 0.3",
                      line("tap", kOilButton), "wait 0.5"}});
    steps.push_back({"fuel_open",
                     "Fuel refill: the fuel pump",
                     {line("tap", point(tables::Oil_Rows[tables::Oil_Back_Row].open)), "wait 0.3",
                      line("tap", kFuelButton), "wait 0.5"}});
    steps.push_back({"fuel_pouring",
                     "One tap on the start button: fuel pours",
                     {line("tap", point(tables::Fuel_Rows[tables::Fuel_TapButton_Row].open)), "wait 1.2"}});
    steps.push_back({"fuel_rising", "The needle swings, the bar grows", {"wait 2.3"}});
    steps.push_back({"fuel_full", "Full: the decorations spin, sparkles", {"wait 2.5"}});
    steps.push_back({"fuel_closed",
                     "Back on the care screen",
                     {line("tap", point(tables::Fuel_Rows[tables::Fuel_Back_Row].open)), "wait 0.3"}});
}

} // namespace

void Add_Care_Activity_Tour_Steps(std::vector<Tour_Step>& steps)
{
    addDentSteps(steps);
    addInteriorSteps(steps);
    addTyreSteps(steps);
    addTankSteps(steps);
}

#include "game/app/Tour.hpp"

#include "engine/base/Log.hpp"
#include "game/app/Care_Tour.hpp"

#include <cstdio>
#include <fstream>

namespace
{

// [SECTION] index
//   Front      start screen and car selection (ends on the care screen)
//   Care       the care screen's activities (starts on the care screen)
//   Later      every later screen adds its section after the care section

void addFrontSteps(std::vector<Tour_Step>& steps)
{
    steps.push_back(
        {"start_screen", "The garage start screen: the shutter is down, TOUCH TO OPEN blinks", {"wait 1.2"}});
    steps.push_back({"shutter_rolling", "The shutter rolls up after a touch", {"tap 512 395", "wait 1.2"}});
    steps.push_back({"garage_open",
                     "The open garage: car, swinging lamps, shower, play and sound buttons",
                     {"wait 2.5"}});
    steps.push_back({"sound_off", "The sound button switched off", {"tap 737 171", "wait 0.3"}});
    steps.push_back({"sound_on", "And on again", {"tap 737 171", "wait 0.3"}});
    steps.push_back({"car_select_page_01",
                     "Car selection, page 1 (the previous arrow is dimmed)",
                     {"tap 521 164", "wait 0.6"}});
    steps.push_back(
        {"car_select_sliding", "Paging: the cars slide with a spring", {"tap 894 160", "wait 0.1"}});
    steps.push_back({"car_select_page_02", "Car selection, page 2", {"wait 0.4"}});
    for (int page = 3; page <= 10; ++page) {
        char name[32];
        std::snprintf(name, sizeof name, "car_select_page_%02d", page);
        steps.push_back({name,
                         "Car selection, page " + std::to_string(page) +
                             (page == 10 ? " (the next arrow is dimmed)" : ""),
                         {"tap 894 160", "wait 0.4"}});
    }
    steps.push_back(
        {"home_again", "The back button leads home: the shutter is down again", {"tap 106 628", "wait 0.6"}});
    steps.push_back({"care_screen",
                     "Car 3 (page 1) chosen: the care screen",
                     {"tap 512 395", "wait 2.6", "tap 521 164", "wait 0.4", "tap 512 320", "wait 1.5"}});
}

// ===== [care] the care screen's steps: added by the care screen ============
// The game stands on the care screen with car 3 when these steps begin.
void addCareSteps(std::vector<Tour_Step>& steps)
{
    steps.push_back(
        {"wash_tools", "Washing: the brush and the hand shower come out", {"tap 80 725", "wait 0.3"}});
    // The brush is picked up where it lies and rubbed across the body in rows.
    std::vector<std::string> scrub;
    const float rows[] = {470, 400, 330, 260, 190};
    float x = 800, y = 384;
    for (int i = 0; i < 5; ++i) {
        const float to = i % 2 == 0 ? 240 : 840;
        scrub.push_back("drag " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(to) +
                        " " + std::to_string(rows[i]) + " 1.0");
        x = to;
        y = rows[i];
    }
    scrub.push_back("wait 0.2");
    steps.push_back({"wash_foam", "The brush raises shampoo foam on the car", scrub});
    steps.push_back({"wash_shower",
                     "The hand shower sprays; the foam and the dirt under it wash away",
                     {"down 20 105", "move 100 200", "move 200 300", "move 330 420", "move 400 380",
                      "move 470 330", "move 520 300", "move 560 260", "wait 0.4"}});
    // Rinsing starts at the shower button each time the finger comes down;
    // the finger sweeps the car in rows, the spray 110 to its right.
    std::vector<std::string> rinse{"up 560 260", "down 20 105"};
    for (int pass = 0; pass < 2; ++pass) {
        int row = 0;
        for (int y = 470; y >= 150; y -= 64, ++row)
            for (int step = 0; step <= 40; ++step) {
                const int x = 100 + 16 * (row % 2 == 0 ? step : 40 - step);
                rinse.push_back("move " + std::to_string(x) + " " + std::to_string(y));
            }
    }
    rinse.push_back("up 100 150");
    rinse.push_back("wait 0.8");
    steps.push_back({"wash_clean", "Rinsed all over: no foam, no dirt", rinse});

    Add_Care_Activity_Tour_Steps(steps);

    steps.push_back({"top_menu_open",
                     "The top menu: share, car selection, home and sound spring out",
                     {"tap 62 574", "wait 1.5"}});
    steps.push_back({"share_overlay",
                     "Share: the snapshot is taken and the share overlay opens",
                     {"tap 162 574", "wait 0.5"}});
    steps.push_back(
        {"share_closed", "Its back button closes it; the care screen goes on", {"tap 284 578", "wait 0.3"}});
    steps.push_back({"top_menu_closed", "The toggle folds the menu back", {"tap 62 574", "wait 1.5"}});
}
// ===== [end care] ===========================================================

} // namespace

std::vector<Tour_Step> Tour_Steps()
{
    std::vector<Tour_Step> steps;
    addFrontSteps(steps);
    addCareSteps(steps);
    return steps;
}

bool Run_Tour(engine::HeadlessDriver& driver, std::string* error)
{
    std::ofstream index(driver.outDir() + "/tour.txt", std::ios::trunc);
    int number = 0;
    for (const Tour_Step& step : Tour_Steps()) {
        for (const std::string& line : step.script)
            if (!driver.step(line, error)) return false;
        char shot[160];
        std::snprintf(shot, sizeof shot, "%02d_%s", ++number, step.name.c_str());
        if (!driver.step(std::string("shot ") + shot, error)) return false;
        index << shot << ".png  " << step.caption << '\n';
        engine::logInfo("tour: %s.png", shot);
    }
    return bool(index);
}

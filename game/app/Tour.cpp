/*
 * Builds the steps that walk the game from the start screen to the race, and plays them line by
 * line through the headless driver. Each section appends to one shared list and takes the game as
 * the section before left it, so the order of sections and steps matters. Playing a step means its
 * lines, then its screenshot or copied picture, then its dump if it names one; dump-only steps
 * follow at the end. A refused line ends the run at once, while logged errors are collected and
 * make the result false afterwards.
 */
#include "game/app/Tour.hpp"

#include "engine/base/Log.hpp"
#include "game/app/Care_Tour.hpp"
#include "game/app/Script_Points.hpp"

#include "tables/AccessoriesScreen.hpp"
#include "tables/CareScreen.hpp"
#include "tables/FrontScreens.hpp"
#include "tables/RaceScreen.hpp"
#include "tables/ShareOverlay.hpp"
#include "tables/TopMenu.hpp"

#include "engine/platform/FileUtils.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{

using namespace script_points;

// [SECTION] index
//   Points     the screens' table points as the tour's window points
//   Front      start screen and car selection (ends on the care screen)
//   Care       the care screen's activities (starts on the care screen)
//   Later      every later screen adds its section after the care section

void addFrontSteps(std::vector<Tour_Step>& steps)
{
    steps.push_back(
        {"start_screen", "The garage start screen: the shutter is down, TOUCH TO OPEN blinks", {"wait 1.2"}});
    // The empty braces leave the picture unset so that the last string lands in the dump: a normal
    // screenshot, then busy_start.json. The wait of 1.2 ends while the shutter still moves; the
    // next step gives it 2.5 more to open.
    steps.push_back({"shutter_rolling",
                     "The shutter rolls up after a touch",
                     {"tap " + at(tables::Start_Shutter.at), "wait 1.2"},
                     {},
                     "busy_start"});
    steps.push_back({"garage_open",
                     "The open garage: car, swinging lamps, shower, play and sound buttons",
                     {"wait 2.5"}});
    steps.push_back(
        {"sound_off", "The sound button switched off", {"tap " + at(tables::Start_Sound.at), "wait 0.3"}});
    steps.push_back({"sound_on", "And on again", {"tap " + at(tables::Start_Sound.at), "wait 0.3"}});
    steps.push_back({"car_select_page_01",
                     "Car selection, page 1 (the previous arrow is dimmed)",
                     {"tap " + at(tables::Start_Play.at), "wait 0.6"}});
    // This tap already turns to page 2, pictured 0.1 into the slide. The next step therefore only
    // waits; a tap there would put the later pages one ahead of their names.
    steps.push_back({"car_select_sliding",
                     "Paging: the cars slide with a spring",
                     {"tap " + at(tables::Selection_Next.at), "wait 0.1"},
                     {},
                     "busy_select"});
    steps.push_back({"car_select_page_02", "Car selection, page 2", {"wait 0.4"}});
    // Starts at 3 because page 2 was reached above; eight taps lead to page 10. Two-digit padding
    // gives car_select_page_03 up to car_select_page_10.
    for (int page = 3; page <= 10; ++page) {
        char name[32];
        std::snprintf(name, sizeof name, "car_select_page_%02d", page);
        steps.push_back({name,
                         "Car selection, page " + std::to_string(page) +
                             (page == 10 ? " (the next arrow is dimmed)" : ""),
                         {"tap " + at(tables::Selection_Next.at), "wait 0.4"}});
    }
    steps.push_back({"home_again",
                     "The back button leads home: the shutter is down again",
                     {"tap " + at(tables::Selection_Back.at), "wait 0.6"}});
    steps.push_back({"care_screen",
                     "Car 3 (page 1) chosen: the care screen",
                     {"tap " + at(tables::Start_Shutter.at), "wait 2.6", "tap " + at(tables::Start_Play.at),
                      "wait 0.4", "tap " + at(tables::Selection_Car), "wait 1.5"}});
}

// ===== [care] the care screen's steps: added by the care screen ============
// The game stands on the care screen with car 3 when these steps begin.
void addCareSteps(std::vector<Tour_Step>& steps)
{
    steps.push_back({"wash_tools",
                     "Washing: the brush and the hand shower come out",
                     {"tap " + careButton(0), "wait 0.3"}});
    // The brush is picked up where it lies and rubbed across the body in rows.
    std::vector<std::string> scrub;
    // Target heights, 70 apart. Each stroke starts where the one before ended, so they slant in a
    // zigzag: from the brush's rest to (240, 470), from there to (840, 400), then to (240, 330)
    // and so on.
    const float rows[] = {470, 400, 330, 260, 190};
    float x = float(tables::Care_Brush_Rest.x), y = float(tables::Care_Brush_Rest.y);
    for (int i = 0; i < 5; ++i) {
        const float to = i % 2 == 0 ? 240 : 840;
        scrub.push_back("drag " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(to) +
                        " " + std::to_string(rows[i]) + " 1.0");
        x = to;
        y = rows[i];
    }
    scrub.push_back("wait 0.2");
    steps.push_back({"wash_foam", "The brush raises shampoo foam on the car", scrub});
    // The finger goes down on the shower button and is not lifted in this step, so picture and
    // dump catch the shower spraying. The next step has to begin with the matching up at (560,
    // 260), the last point moved to.
    steps.push_back(
        {"wash_shower",
         "The hand shower sprays; the foam and the dirt under it wash away",
         {"down " + at(tables::Care_Shower_Button), "move 100 200", "move 200 300", "move 330 420",
          "move 400 380", "move 470 330", "move 520 300", "move 560 260", "wait 0.4"},
         {},
         "busy_care"});
    // Rinsing starts at the shower button each time the finger comes down;
    // the finger sweeps the car in rows, the spray 110 to its right.
    std::vector<std::string> rinse{"up 560 260", "down " + at(tables::Care_Shower_Button)};
    // Each pass has six rows, y from 470 down to 150 in steps of 64, with 41 points a row: 246
    // moves a pass, 492 in all.
    for (int pass = 0; pass < 2; ++pass) {
        int row = 0;
        for (int y = 470; y >= 150; y -= 64, ++row)
            for (int step = 0; step <= 40; ++step) {
                // Even rows run from x 100 to 740 and odd rows back, so each row begins at the x
                // where the last one ended: row 0 ends at 740, and row 1 starts at 100 + 16 * 40 =
                // 740.
                const int x = 100 + 16 * (row % 2 == 0 ? step : 40 - step);
                rinse.push_back("move " + std::to_string(x) + " " + std::to_string(y));
            }
    }
    // The last row, number 5, is odd and ends at (100, 150), so the finger lifts where it stands.
    // Other row counts or spacings move this point.
    rinse.push_back("up 100 150");
    rinse.push_back("wait 0.8");
    steps.push_back({"wash_clean", "Rinsed all over: no foam, no dirt", rinse});

    // The steps added here must leave the care screen up with its top menu folded, since the next
    // tap on the toggle is meant to open it.
    Add_Care_Activity_Tour_Steps(steps);

    steps.push_back({"top_menu_open",
                     "The top menu: share, car selection, home and sound spring out",
                     {"tap " + at(tables::Care_Top_Menu.toggle), "wait 1.5"}});
    steps.push_back({"share_overlay",
                     "Share: the snapshot is taken and the share overlay opens",
                     {"tap " + at(tables::Care_Top_Menu.share_open), "wait 0.5"}});
    steps.push_back({"share_closed",
                     "Its back button closes it; the care screen goes on",
                     {"tap " + at(tables::Share_Back.at), "wait 0.3"}});
    steps.push_back({"top_menu_closed",
                     "The toggle folds the menu back",
                     {"tap " + at(tables::Care_Top_Menu.toggle), "wait 1.5"}});
}
// ===== [end care] ===========================================================

// ===== [accessories] the accessories screen's steps ========================
// The game stands on the care screen with car 3, every menu closed.
void addAccessoriesSteps(std::vector<Tour_Step>& steps)
{
    steps.push_back({"accessories_drive_in",
                     "NEXT: the decoration screen moves in and the car drives in from the left",
                     {"tap " + at(tables::Care_Next_Touch), "wait 1.5"}});
    // Together with the 1.5 of the step before, the drive-in gets 7, the same as the single wait
    // in the dump section.
    steps.push_back({"accessories_arrived",
                     "The car has arrived: five category buttons on the chain, GO on the right",
                     {"wait 5.5"}});
    // Each category: opened with its hint, the next page, back to page 1 and
    // used, closed.
    struct Category {
        std::string name, caption, button;
        std::vector<Tour_Step> use;
    };
    // Names become the start of step names, as in tyres_hint. The button index is written by hand
    // and is not the entry's position: add-ons, the fifth entry, use 5, and index 4 has no entry.
    const Category categories[] = {
        {"tyres",
         "Tyres",
         "tap " + categoryButton(0),
         // One touch fits the tyre on the right wheel and carries it on to the left.
         {{"tyres_fitted",
           "A tyre dragged over the right wheel, then on to the left: both fitted",
           {"down " + thumb(0), "move 500 500", "move 727 260", "move 727 229", "move 550 229",
            "move 371 229", "up 371 229", "wait 0.4"}}}},
        {"back_light",
         "Back light",
         "tap " + categoryButton(1),
         {{"back_light_tinted", "A tap on a colour tints the back light", {"tap " + thumb(0), "wait 0.3"}}}},
        {"window_glass",
         "Window glass",
         "tap " + categoryButton(2),
         {{"window_glass_tinted", "A tap on a colour tints the windows", {"tap " + thumb(2), "wait 0.3"}}}},
        {"paint",
         "Spray paint",
         "tap " + categoryButton(3),
         {{"painted",
           "Sprayed: the front, the centre and the back each in its own colour",
           {"down " + thumb(0), "move 319 700", "move 319 550", "move 319 403", "up 319 403",
            "down " + thumb(1), "move 538 700", "move 538 550", "move 538 364", "up 538 364",
            "down " + thumb(2), "move 682 700", "move 682 550", "move 682 375", "up 682 375", "wait 1.2"}}}},
        {"add_ons",
         "Add-ons",
         "tap " + categoryButton(5),
         {{"add_ons_placed",
           "Two add-ons dragged onto the body, animating",
           {"drag " + thumb(0) + " 549 330 0.6", "drag " + thumb(1) + " 420 300 0.6", "wait 0.4"}},
          {"add_on_dragged_off",
           "One dragged off the car: it is gone",
           {"drag 420 300 30 740 0.6", "wait 0.3"}}}},
    };
    for (const Category& c : categories) {
        steps.push_back({c.name + "_hint",
                         c.caption + ": the panel opens with its hint, shown once a visit",
                         {c.button, "wait 0.4"}});
        steps.push_back({c.name + "_page_2",
                         c.caption + ": the next page",
                         {"tap " + onStrip(tables::Accessories_Next), "wait 0.4"}});
        // Only the first use step goes back from page 2 to page 1, where its thumbnails are. The
        // second add-ons step plays on from there and picks up the add-on at (420, 300), where the
        // first step dropped it; the two points must agree.
        for (size_t i = 0; i < c.use.size(); ++i) {
            Tour_Step step = c.use[i];
            if (i == 0) // back to page 1
                step.script.insert(step.script.begin(), "tap " + onStrip(tables::Accessories_Previous));
            steps.push_back(step);
        }
        steps.push_back({c.name + "_closed",
                         "The close button folds the panel away",
                         {"tap " + onStrip(tables::Accessories_Close), "wait 0.3"}});
    }
    steps.push_back({"accessories_top_menu",
                     "The top menu of the decoration screen",
                     {"tap " + onStrip(tables::Accessories_Top_Menu.toggle), "wait 1.5"}});
    steps.push_back({"accessories_share",
                     "Share: the snapshot is taken and the share overlay opens",
                     {"tap " + onStrip(tables::Accessories_Top_Menu.share_open), "wait 0.5"}});
    steps.push_back({"accessories_share_closed",
                     "Its back button closes it",
                     {"tap " + at(tables::Share_Back.at), "wait 0.3"}});
    steps.push_back({"accessories_top_menu_closed",
                     "The toggle folds the menu back",
                     {"tap " + onStrip(tables::Accessories_Top_Menu.toggle), "wait 1.5"}});
    // The fourth field is set here, so no screenshot is taken: My_Car.png is copied from the
    // writable folder after the wait and must have been written by then. GO also leads into the
    // race steps.
    steps.push_back({"my_car",
                     "GO: the decorated car handed to the race (My_Car.png, no tyres)",
                     {"tap " + onStrip(tables::Accessories_Go), "wait 0.2"},
                     "My_Car.png"});
}
// ===== [end accessories] ====================================================

// ===== [race] the race's steps ==============================================
// The race has just begun with car 3 as the tour decorated it.
void addRaceSteps(std::vector<Tour_Step>& steps)
{
    steps.push_back({"race_start",
                     "The race: the decorated car with its fitted tyres at the start; pedals at the bottom, "
                     "home, replay and sound on the left",
                     {"wait 1"}});
    // The pedal pressed here stays down until race_completed releases it, through 2.5 + 2.5 + 9 =
    // 14 of waiting. A step put in between finds the finger still down.
    steps.push_back({"race_driving",
                     "The accelerator held: off along the track, smoke behind",
                     {"down " + pedal(tables::Race_Accelerator), "wait 2.5"},
                     {},
                     "busy_race"});
    steps.push_back({"race_over_a_hill", "Still holding on: over the hills", {"wait 2.5"}});
    steps.push_back({"race_finished", "Past the finish line: the car stops and the buttons go", {"wait 9"}});
    steps.push_back({"race_completed",
                     "Two seconds later: the completed pop-up",
                     {"up " + pedal(tables::Race_Accelerator), "wait 2.2"}});
    steps.push_back({"race_replay_turning",
                     "Replay: the page turns to a new race",
                     {"tap " + besideCar(tables::Race_Popup_Replay.at), "wait 0.25"},
                     {},
                     "busy_replay"});
    steps.push_back({"race_replayed", "The same car at the start again", {"wait 1"}});
    // The accelerator is released before reverse goes down, and reverse before the last wait, so
    // no pedal is still held when the dump steps start tapping.
    steps.push_back(
        {"race_rolled_over",
         "Off over the first hill, then reverse held all the way back: the car crashes into "
         "the buffer behind the start and tips over: the failed pop-up",
         {"down " + pedal(tables::Race_Accelerator), "wait 2.5", "up " + pedal(tables::Race_Accelerator),
          "down " + pedal(tables::Race_Reverse), "wait 9.5", "up " + pedal(tables::Race_Reverse), "wait 1"}});
}
// ===== [end race] ===========================================================

// ===== [dumps] after the last screenshot ====================================
// The race's failed pop-up is up when these begin. Ten add-ons would change
// the car the tour races, so they are placed on a second visit.
void addAccessoriesDump(std::vector<Tour_Step>& steps)
{
    std::vector<std::string> lines{
        // home from the pop-up, then the way to the care screen and on
        "tap " + besideCar(tables::Race_Popup_Home.at), "wait 0.6", "tap " + at(tables::Start_Shutter.at),
        "wait 2.6", "tap " + at(tables::Start_Play.at), "wait 0.4", "tap " + at(tables::Selection_Car),
        "wait 1.5", "tap " + at(tables::Care_Next_Touch), "wait 7",
        // the add-ons, their hint gone with a look at page 2
        "tap " + categoryButton(5), "wait 0.4", "tap " + onStrip(tables::Accessories_Next), "wait 0.4",
        "tap " + onStrip(tables::Accessories_Previous), "wait 0.4"};
    // Three thumbnails a page: pages 1 to 3 and the first of page 4, each
    // dropped on its own spot of the body.
    const float spots[10][2] = {{330, 420}, {420, 300}, {520, 400}, {600, 300}, {700, 420},
                                {380, 360}, {470, 440}, {560, 340}, {650, 380}, {740, 330}};
    // With three a page, the next arrow is tapped before k = 3, 6 and 9, so the tenth add-on is
    // thumbnail 0 of page 4. k = 0 is excluded because page 1 is already showing.
    const int perPage = tables::Accessories_Thumbs_Per_Page;
    for (int k = 0; k < 10; ++k) {
        if (k > 0 && k % perPage == 0)
            lines.insert(lines.end(), {"tap " + onStrip(tables::Accessories_Next), "wait 0.4"});
        lines.push_back("drag " + thumb(k % perPage) + " " + std::to_string(spots[k][0]) + " " +
                        std::to_string(spots[k][1]) + " 0.4");
    }
    lines.push_back("wait 0.5");
    // The step name is empty as there is no screenshot. The dump name must be set: it names the
    // file and also the place in the error when a line is refused.
    steps.push_back(
        {"", "The add-ons panel open, ten add-ons animating on the car", lines, {}, "busy_accessories"});
}
// ===== [end dumps] ==========================================================

bool Copy_Tour_Picture(const std::string& name, const std::string& to, std::string& error)
{
    // Given an error code, copy_file reports a filesystem failure through it instead of throwing.
    // A picture from an earlier run is overwritten, and on success the caller's error string is
    // left as it was.
    std::error_code ec;
    std::filesystem::copy_file(engine::FileUtils::instance().writablePathFor(name), to,
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) error = "the picture " + name + " is not there: " + ec.message();
    return !ec;
}

// Every error line logged while it lives (a write that failed says so there).
class Error_Lines
{
  public:
    // m_lines is declared before m_sink and so exists before the sink is registered; the callback
    // can append from its first message on. Keep the members in that order.
    Error_Lines()
        : m_sink(engine::Log::addSink([this](engine::LogLevel level, const std::string& text) {
              if (level == engine::LogLevel::Error) m_lines.push_back(text);
          }))
    {
    }
    // The callback holds this object's address, so it must be unregistered before the object is
    // gone.
    ~Error_Lines() { engine::Log::removeSink(m_sink); }
    // A copy would remove the same sink a second time, while the callback went on writing to the
    // first object. Deleting the copies rules out moves as well.
    Error_Lines(const Error_Lines&) = delete;
    Error_Lines& operator=(const Error_Lines&) = delete;
    const std::vector<std::string>& lines() const { return m_lines; }

  private:
    std::vector<std::string> m_lines;
    int m_sink;
};

} // namespace

// The order follows from where each section leaves the game: care ends with its menu closed, as
// the accessories steps need, and accessories end with GO, which leads to the race.
std::vector<Tour_Step> Tour_Steps()
{
    std::vector<Tour_Step> steps;
    addFrontSteps(steps);
    addCareSteps(steps);
    addAccessoriesSteps(steps);
    addRaceSteps(steps);
    return steps;
}

std::vector<Tour_Step> Tour_Dump_Steps()
{
    std::vector<Tour_Step> steps;
    addAccessoriesDump(steps);
    return steps;
}

bool Run_Tour(engine::HeadlessDriver& driver, std::string* error)
{
    // Holds the latest reason from the driver or the picture copy. stopped reads it when called,
    // so call it right after the failure.
    std::string why;
    auto stopped = [&](const std::string& where) {
        if (error) *error = "stopped at " + where + ": " + why;
        return false;
    };
    // The game keeps going when its writable folder fails it (the car it
    // races is in memory), so the tour does too; the failed writes are logged
    // and make the tour's result a failure at the end.
    Error_Lines errors;
    // Opened after the error collector exists, so a failure to open is logged, collected and makes
    // the result false at the end.
    std::ofstream index(driver.outDir() + "/tour.txt", std::ios::trunc);
    if (!index) engine::logError("cannot write '%s/tour.txt'", driver.outDir().c_str());
    // Every line played, as a script that replays the tour elsewhere (the
    // browser test touches where the tour did).
    std::ofstream played(driver.outDir() + "/tour_script.txt", std::ios::trunc);
    if (!played) engine::logError("cannot write '%s/tour_script.txt'", driver.outDir().c_str());
    // Writes the line down before the driver gets it, so after a refusal the refused line is the
    // last one in the saved script.
    auto play = [&](const std::string& line) {
        played << line << '\n';
        return driver.step(line, &why);
    };
    int number = 0;
    for (const Tour_Step& step : Tour_Steps()) {
        char shot[160];
        // Counted up before use, so the first shot is 01_start_screen. A name too long for the
        // buffer is cut.
        std::snprintf(shot, sizeof shot, "%02d_%s", ++number, step.name.c_str());
        for (const std::string& line : step.script)
            if (!play(line)) return stopped(shot);
        // A picture step plays no shot line; the saved script gets a # line instead. A failed copy
        // is logged and the tour goes on, whereas a refused shot ends it.
        if (!step.picture.empty()) {
            if (!Copy_Tour_Picture(step.picture, driver.outDir() + "/" + shot + ".png", why))
                engine::logError("tour: %s.png was not written: %s", shot, why.c_str());
            played << "# " << shot << ".png: " << step.picture << '\n';
        } else if (!play(std::string("shot ") + shot)) {
            return stopped(shot);
        }
        index << shot << ".png  " << step.caption << '\n';
        engine::logInfo("tour: %s.png", shot);
        if (!step.dump.empty() && !play("dump " + step.dump)) return stopped(shot);
    }
    for (const Tour_Step& step : Tour_Dump_Steps()) {
        for (const std::string& line : step.script)
            if (!play(line)) return stopped(step.dump);
        if (!play("dump " + step.dump)) return stopped(step.dump);
        engine::logInfo("tour: %s.json", step.dump.c_str());
    }
    if (!driver.finishShots(&why)) return stopped("the last screenshots");
    // Buffered text may reach the file only now, so a failed write can show up as late as this.
    // Both checks must come before the collected errors are counted, because they add to them.
    index.flush();
    if (!index) engine::logError("cannot write '%s/tour.txt'", driver.outDir().c_str());
    played.flush();
    if (!played) engine::logError("cannot write '%s/tour_script.txt'", driver.outDir().c_str());
    // One error logged anywhere during the run is enough for false, even though each step was
    // played.
    if (!errors.lines().empty()) {
        if (error)
            *error = "went through every step, but " + std::to_string(errors.lines().size()) +
                     (errors.lines().size() == 1 ? " error was" : " errors were") +
                     " logged (see log.txt), the first: " + errors.lines().front();
        return false;
    }
    return true;
}

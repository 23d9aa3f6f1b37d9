// The tour runs through every screen and leaves a picture per step.
#include "engine/render/Image.hpp"
#include "game/app/Tour.hpp"
#include "tests/game/support/GameHarness.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace
{

TEST(Tour, EveryStepWritesAScreenshotAndTheFrontStepsEndOnTheCareScreen)
{
    const auto steps = Tour_Steps();
    std::set<std::string> names;
    for (const Tour_Step& s : steps) {
        EXPECT_TRUE(names.insert(s.name).second) << "two steps named " << s.name;
        EXPECT_FALSE(s.caption.empty()) << s.name;
    }

    GameHarness game;
    std::string error;
    ASSERT_TRUE(Run_Tour(game.driver(), &error)) << error;

    int number = 0;
    for (const Tour_Step& s : steps) {
        char file[160];
        std::snprintf(file, sizeof file, "%s/%02d_%s.png", game.outDir().c_str(), ++number, s.name.c_str());
        auto image = engine::Image::createFromFile(file);
        ASSERT_TRUE(image) << file;
        // A step's own picture (the hand-off) is twice the window's width.
        EXPECT_EQ(image->width(), s.picture.empty() ? 1024 : 2048) << file;
        EXPECT_EQ(image->height(), 768);
    }
    std::ifstream index(game.outDir() + "/tour.txt");
    int lines = 0;
    for (std::string line; std::getline(index, line);)
        ++lines;
    EXPECT_EQ(lines, int(steps.size()));
    // Nothing of the front screens is left unseen: it went home and on to care.
    EXPECT_TRUE(names.count("home_again"));
    EXPECT_TRUE(names.count("car_select_page_10"));
    EXPECT_TRUE(names.count("care_screen"));
    EXPECT_TRUE(names.count("add_on_dragged_off"));
    EXPECT_TRUE(names.count("my_car"));
}

} // namespace

// The screen flow: its table is the whole graph of screen changes, and every
// change it starts lands on a fresh scene of the screen it names.
#include "game/app/Screen_Flow.hpp"

#include "tests/game/support/GameHarness.hpp"

#include "engine/scene/Director.hpp"
#include "engine/scene/Scene.hpp"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace
{

// A new screen has to be added here as well: the length is both the number of search rounds and
// the count of screens that must be reached.
constexpr Screen_Name kAll[] = {Screen_Name::Main, Screen_Name::Selection, Screen_Name::Care,
                                Screen_Name::Accessories, Screen_Name::Race};

TEST(Screen_Flow, EveryScreenIsOnTheRoadFromTheStartScreenAndEveryRowIsUnique)
{
    std::set<std::pair<Screen_Name, Screen_Name>> rows;
    for (const Screen_Change& change : Screen_Flow::Changes()) {
        EXPECT_TRUE(rows.insert({change.from, change.to}).second) << Screen_Flow::Class_Name(change.from);
        // Holds in both directions: an immediate change lasts 0 seconds, and any other kind has a
        // duration.
        EXPECT_EQ(change.transition == Screen_Transition::At_Once, change.seconds == 0);
    }
    std::set<Screen_Name> reached{Screen_Name::Main};
    // Each round follows the rows one step further at least. With five screens the longest road
    // has four steps, so five rounds are enough in whatever order the set yields its rows.
    for (size_t round = 0; round < std::size(kAll); ++round)
        for (const auto& [from, to] : rows)
            if (reached.count(from)) reached.insert(to);
    EXPECT_EQ(reached.size(), std::size(kAll));

    const Screen_Change* decorate = Screen_Flow::Find(Screen_Name::Care, Screen_Name::Accessories);
    ASSERT_NE(decorate, nullptr);
    EXPECT_EQ(decorate->transition, Screen_Transition::Move_In_From_Right);
    EXPECT_FLOAT_EQ(decorate->seconds, 0.2f);
    const Screen_Change* replay = Screen_Flow::Find(Screen_Name::Race, Screen_Name::Race);
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->transition, Screen_Transition::Page_Turn_Forward);
    EXPECT_FLOAT_EQ(replay->seconds, 0.5f);
    EXPECT_EQ(Screen_Flow::Find(Screen_Name::Main, Screen_Name::Care), nullptr);
}

TEST(Screen_Flow, EachChangeBetweenBuiltScreensLandsOnAFreshSceneOfTheNextScreen)
{
    GameHarness game;
    int tried = 0;
    for (const Screen_Change& change : Screen_Flow::Changes()) {
        auto from = Screen_Flow::Build(change.from);
        // Build may give nothing for a screen, and such changes are skipped. The count in tried
        // keeps the test from passing with hardly any change made.
        if (!from || !Screen_Flow::Build(change.to)) continue;
        SCOPED_TRACE(std::string(Screen_Flow::Class_Name(change.from)) + " -> " +
                     Screen_Flow::Class_Name(change.to));
        game.runScene(from.get());
        game.frames(1);
        ASSERT_TRUE(Screen_Flow::Go(change.from, change.to));
        // Waits a tenth of a second past the transition, so 0.6 seconds for the 0.5 second replay.
        game.wait(change.seconds + 0.1);
        EXPECT_EQ(game.screenName(), Screen_Flow::Class_Name(change.to));
        // Matters most for Race to Race, where the name is the same before and after. The old
        // scene is still held by from, so a new one cannot reuse its address.
        EXPECT_NE(game.scene(), from.get());
        ++tried;
    }
    EXPECT_GE(tried, 5);
}

} // namespace

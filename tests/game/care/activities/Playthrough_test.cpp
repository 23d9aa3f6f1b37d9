// Every activity of the care screen finished with the studio's art, for every
// car and both flat tyres, by touches a child could make: fingers stay in the
// window, tools are held where they are drawn and moved a few units a frame.
// A failure here usually means a picture does not fit the game's tables.
#include "game/care/activities/ActivityFixture.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <tuple>

using engine::Rect;
using engine::Sprite;
using engine::Vec2;

namespace
{

// Formats a box as left..right x bottom..top for failure messages, such as [10..50 x 20..80]. The
// assertions stream it in, so it runs only when one of them fails.
std::string boxText(const Rect& r)
{
    std::ostringstream s;
    s << "[" << r.minX() << ".." << r.maxX() << " x " << r.minY() << ".." << r.maxY() << "]";
    return s.str();
}

} // namespace

// The parameter is a pair of car number and tyre style. SetUp opens a fresh care screen for that
// pair before each test, so no test sees the repairs of another. The tests reach the game through
// the fixture's care and game objects: they send touches, let game time pass, then read the state
// and the sprites.
class Playthrough : public ActivityFixture, public ::testing::WithParamInterface<std::tuple<int, int>>
{
  protected:
    int car() const { return std::get<0>(GetParam()); }
    int style() const { return std::get<1>(GetParam()); }
    void SetUp() override { openSeeded(car(), style()); }

    // Expected sprite scales are written as multiples of this factor, so the numbers in the tests
    // are the design scales and not the final ones.
    float avg() const { return care->Avg_Scale(); }
};

// Alternates two gestures until the car has no dents: drag the bolt until it snaps to a dent, then
// tap it there. The final tap must also put the tools away, end the activity and show the stars
// while the finger is still down.
TEST_P(Playthrough, EveryDentIsPulledAndTheLastTapBringsTheStars)
{
    // Dent numbers start at 1 in this table, and the target search below starts there too.
    for (int entry = 1; entry <= 7; ++entry)
        ASSERT_TRUE(realArt(care->Car.Dent_Sprites[entry])) << "dent " << entry;
    ASSERT_TRUE(realArt(care->Dents.Dent_Remover));
    ASSERT_TRUE(realArt(care->Dents.Dent_Bolt));

    // Counted before the first pull, because the click count at the end is compared with it.
    const int onCar = dentsOnCar();
    // Car 3 with tyre style 2 shows six dents and every other pair seven. The number of pulls
    // therefore has to come from the count and not from the table size.
    EXPECT_EQ(onCar, car() == 3 && style() == 2 ? 6 : 7);
    press(care->Dent_Button, Car_CareView::Activity::Dent_Removal);
    // Taken after the button press, so the sounds counted at the end are those of the dent work
    // alone.
    const size_t mark = game.audioMark();

    bool starsAtLastTap = false;
    // Seven dents need about fourteen rounds, one drag and one tap each. The cap of 40 turns a
    // tool that never finishes into a failed check below instead of an endless test.
    for (int guard = 0; guard < 40 && !care->Car.All_Dents_Removed(); ++guard) {
        if (care->Dents.Bolt_State == Care_Dents::Bolt::On_Dent) {
            // The tool sits on a dent: a tap on it pulls it.
            const Vec2 at = care->Dents.Dent_Bolt->getPosition();
            // The count is compared across the touch-down alone, which shows that the pull happens
            // on the press and not on the release.
            const int before = dentsOnCar();
            game.down(at.x, at.y);
            EXPECT_LT(dentsOnCar(), before) << "a tap on the snapped dent at " << at.x << "," << at.y;
            if (care->Car.All_Dents_Removed()) {
                // Before the finger lifts.
                starsAtLastTap = care->Current_Activity == Car_CareView::Activity::None &&
                                 parked(care->Dents.Dent_Remover) && parked(care->Dents.Dent_Bolt) &&
                                 onScreen(care->Sparkles.Star_Sprites[0]) &&
                                 onScreen(care->Sparkles.Star_Sprites[9]);
            }
            game.up(at.x, at.y);
            continue;
        }
        // Drag the tool from where it is to the first dent still on the car.
        int target = 1;
        // The scan has no upper bound of its own. It relies on the loop condition: while
        // All_Dents_Removed() is false, some dent must still answer false here.
        while (care->Car.Is_Dent_Removed(target))
            ++target;
        // The finger starts on the bolt and not on the remover, since it is the bolt that has to
        // reach the dent.
        const Vec2 from = care->Dents.Dent_Bolt->getPosition();
        const Vec2 to = care->Car.Dent_Sprites[target]->getPosition();
        ASSERT_TRUE(inWindow(from) && inWindow(to));
        game.down(from.x, from.y);
        // The predicate ends the drag as soon as the bolt snaps, so the finger may stop short of
        // the dent's centre. The release below uses the point actually reached.
        const Vec2 end =
            slide(from, to, [this] { return care->Dents.Bolt_State == Care_Dents::Bolt::On_Dent; });
        game.up(end.x, end.y);
        // Fatal on purpose: without a snap the next round would repeat the same drag to the same
        // dent until the guard ran out.
        ASSERT_EQ(care->Dents.Bolt_State, Care_Dents::Bolt::On_Dent)
            << "the bolt " << boxText(GameHarness::worldBox(care->Dents.Dent_Bolt)) << " on dent " << target
            << " " << boxText(GameHarness::worldBox(care->Car.Dent_Sprites[target])) << " did not snap";
    }

    EXPECT_TRUE(care->Car.All_Dents_Removed());
    // Stays false when the loop stops at its guard, so an unfinished car fails here as well.
    EXPECT_TRUE(starsAtLastTap) << "stars, parked tools and no activity at the moment of the last tap";
    EXPECT_EQ(played(mark, "Button_Dent_Remover.mp3"), onCar) << "one click per dent pulled";
    EXPECT_EQ(care->Current_Activity, Car_CareView::Activity::None);
    EXPECT_EQ(game.screenName(), "Car_CareView");
}

// Each round drags the pipe so that its nozzle reaches the first piece still visible, and checks
// the drag state, the sound and the reach of that one stroke. The last piece must park the cleaner
// and show the stars, but leave the overlay open.
TEST_P(Playthrough, AllSevenDustPiecesAreVacuumedWithinThePipeLimits)
{
    press(care->Inside_Clean_Button, Car_CareView::Activity::Interior);
    ASSERT_EQ(care->Panel_State, Car_CareView::Panel::Overlay_Open);
    for (Sprite* dust : care->Interior.Dust_Sprites) {
        ASSERT_TRUE(realArt(dust));
        ASSERT_TRUE(onScreen(dust)) << "dust at " << boxText(GameHarness::worldBox(dust));
    }
    ASSERT_TRUE(realArt(care->Interior.Cleaner_Pipe));
    ASSERT_TRUE(realArt(care->Interior.Cleaner_Tip));

    // The finger holds the pipe high, so the nozzle can go low while the finger
    // stays in the window.
    const float grip = gripHeight();
    const Vec2 pipeStart = care->Interior.Cleaner_Pipe->getPosition();
    // A touch outside the pipe's box might not pick it up, so the grip is checked against the real
    // picture before any stroke is made.
    ASSERT_TRUE(care->Interior.Cleaner_Pipe->getBoundingBox().containsPoint(pipeStart + Vec2(0, grip)));

    for (int guard = 0; guard < 30 && care->Interior.Dust_Cleaned_Count < 7; ++guard) {
        int target = 0;
        // Safe to run without a bound only while fewer than seven pieces are cleaned, which the
        // loop condition has just checked.
        while (!care->Interior.Dust_Sprites[target]->isVisible())
            ++target;
        Sprite* dust = care->Interior.Dust_Sprites[target];
        const Vec2 pipe = care->Interior.Cleaner_Pipe->getPosition();

        // Nozzle over the dust, but the head below its limit and the finger
        // inside the window.
        Vec2 goal = dust->getPosition() - kTipOffset;
        // At the lower bound the finger is at 1 - grip + grip = 1, just inside the window. The
        // upper bound stays one unit under the head's limit, so a correct stroke never reaches
        // Held_At_Limit.
        goal.y = std::clamp(goal.y, 1 - grip, kHeadLimit - 1);
        // The finger shares the pipe's x, so this range keeps it inside the window sideways too.
        goal.x = std::clamp(goal.x, 1.0f, 1023.0f);

        const Vec2 finger = pipe + Vec2(0, grip);
        ASSERT_TRUE(inWindow(finger));
        // A new mark for every stroke, because the vacuum sound is counted per touch and not for
        // the whole job.
        const size_t mark = game.audioMark();
        game.down(finger.x, finger.y);
        // Three things end the stroke early: the piece is gone, the pipe has been parked after the
        // last piece, or the drag is stuck at its limit. The last of these is reported as a
        // failure just below.
        Vec2 end = slide(finger, goal + Vec2(0, grip), [&] {
            return !dust->isVisible() || parked(care->Interior.Cleaner_Pipe) ||
                   care->Interior.Pipe_Drag_State == Care_Interior::Pipe_Drag::Held_At_Limit;
        });
        // A piece still under the nozzle after the last move goes with the next.
        if (dust->isVisible() && Stage_Overlap(dust, care->Interior.Cleaner_Tip)) {
            // One unit sideways is enough to send another move while the nozzle stays over the
            // piece.
            end.x += 1;
            game.move(end.x, end.y);
        }
        EXPECT_EQ(care->Interior.Pipe_Drag_State, Care_Interior::Pipe_Drag::Follows)
            << "the pipe hit its top limit";
        // The height is compared only if the stroke ran its full way. When the piece vanished the
        // slide stopped early, and a parked pipe is no longer near the goal at all.
        if (dust->isVisible() && !parked(care->Interior.Cleaner_Pipe)) {
            EXPECT_NEAR(care->Interior.Cleaner_Pipe->getPositionY(), goal.y, 0.01f)
                << "the finger lost the pipe";
        }
        game.up(end.x, end.y);
        EXPECT_EQ(played(mark, "Cleaner_Sound.m4a"), 1) << "the vacuum sounds once per touch";

        // The next round would choose this same piece again, so the test reports both boxes and
        // stops. The count check after the loop then fails too.
        if (dust->isVisible()) {
            ADD_FAILURE() << "dust " << target + 1 << " " << boxText(GameHarness::worldBox(dust))
                          << " is out of reach: the nozzle got to "
                          << boxText(GameHarness::worldBox(care->Interior.Cleaner_Tip));
            break;
        }
    }

    EXPECT_EQ(care->Interior.Dust_Cleaned_Count, 7);
    EXPECT_EQ(care->Interior.Inside_Clean_State, Care_Interior::Clean::Clean);
    EXPECT_TRUE(parked(care->Interior.Cleaner_Pipe) && parked(care->Interior.Cleaner_Head) &&
                parked(care->Interior.Cleaner_Tip));
    for (Sprite* star : care->Sparkles.Star_Sprites)
        EXPECT_TRUE(onScreen(star));

    // The overlay waits for its back button.
    game.wait(5.2);
    for (Sprite* star : care->Sparkles.Star_Sprites)
        EXPECT_FALSE(onScreen(star));
    EXPECT_EQ(care->Panel_State, Car_CareView::Panel::Overlay_Open);
    game.tap(care->Interior.Inside_Back_Button);
    EXPECT_EQ(care->Panel_State, Car_CareView::Panel::Live);
    EXPECT_TRUE(parked(care->Interior.Inside_View_BG));
}

// Follows one flat tyre from the leaning car to the level one: picture 3 is flat and picture 1 is
// full. Two strokes are enough, after which the pump and its handle box must be parked.
TEST_P(Playthrough, TheTyreIsPumpedFullInTwoStrokesAndTheCarStandsLevel)
{
    ASSERT_TRUE(realArt(care->Tyre.Air_Pump_Sprite));
    // The sign follows the flat tyre: style 1 has the front tyre flat and leans +2 degrees, style
    // 2 has the back tyre flat and leans -2.
    const float lean = style() == 1 ? 2.0f : -2.0f;
    ASSERT_FLOAT_EQ(care->Car.Air_Pump_Car->getRotation(), lean);
    Sprite* flat = style() == 1 ? care->Car.Front_Tyre : care->Car.Back_Tyre;
    Sprite* full = style() == 1 ? care->Car.Back_Tyre : care->Car.Front_Tyre;
    ASSERT_EQ(flat->textureFileName(), "AIRPUMP_TYRE3_IPAD.png");

    press(care->Air_Pump_Button, Car_CareView::Activity::Tyre_Inflation);
    ASSERT_TRUE(onScreen(care->Tyre.Air_Pump_Sprite));
    // The invisible handle box lies on the pump, inside the window.
    const Rect handle = GameHarness::worldBox(care->Tyre.Pump_Handle_Area);
    const Rect pump = GameHarness::worldBox(care->Tyre.Air_Pump_Sprite);
    EXPECT_TRUE(handle.intersectsRect(pump)) << "handle " << boxText(handle) << " pump " << boxText(pump);
    ASSERT_TRUE(inWindow(GameHarness::centreOf(care->Tyre.Pump_Handle_Area)));
    // The pump stands beside the flat tyre, not the full one.
    const Vec2 pumpAt = care->Tyre.Air_Pump_Sprite->getPosition();
    EXPECT_LT(pumpAt.distance(flat->getPosition()), pumpAt.distance(full->getPosition()));

    // The second stroke does not wait for the first to land. The single 0.7 s wait after both
    // covers the delay of each.
    game.tap(care->Tyre.Pump_Handle_Area);
    game.tap(care->Tyre.Pump_Handle_Area);
    game.wait(0.7);

    EXPECT_EQ(care->Tyre.Air_Fill_State, Care_Tyre::Air::Full);
    EXPECT_EQ(flat->textureFileName(), "AIRPUMP_TYRE1_IPAD.png");
    // A tolerance is used because EXPECT_FLOAT_EQ leaves almost no room next to zero, where a tiny
    // rounding rest would fail.
    EXPECT_NEAR(care->Car.Air_Pump_Car->getRotation(), 0, 1e-4);
    // The dirt lies over the car as a separate sprite, so it has to be levelled together with the
    // body.
    EXPECT_NEAR(care->Car.Dirt_Mask->getRotation(), 0, 1e-4);
    EXPECT_TRUE(parked(care->Tyre.Air_Pump_Sprite));
    EXPECT_TRUE(parked(care->Tyre.Pump_Handle_Area));
}

// Samples one pour at 1.0, 4.5 and 6.7 seconds after the tap: before the bar moves, half-way
// through its rise, and just after the finish. The bar, the marker and the fill picture are
// checked at each point.
TEST_P(Playthrough, TheOilTankFillsWithItsTimedAnimations)
{
    press(care->Oil_Button, Car_CareView::Activity::Oil_Refill);
    ASSERT_EQ(care->Panel_State, Car_CareView::Panel::Overlay_Open);
    for (Sprite* sprite : care->Oil.Oil_View_Sprites)
        ASSERT_TRUE(realArt(sprite)) << sprite->textureFileName();
    ASSERT_TRUE(onScreen(care->Oil.Oil_Tap_Button));
    const float a = avg();
    // Remembered before the tap, since the later heights are measured as a rise from this point.
    const Vec2 marker = care->Oil.Oil_Scale_Button->getPosition();

    const size_t mark = game.audioMark();
    game.tap(care->Oil.Oil_Tap_Button);
    EXPECT_EQ(clicks(mark), 1);
    // The state changes with the tap itself, long before the pour is drawn to its end. It must not
    // be read as a sign that the animation is over.
    EXPECT_EQ(care->Oil.Oil_Fill_State, Tank_Fill::Filled);
    EXPECT_EQ(care->Oil.Oil_Tap_Button->textureFileName(), "CV_OF_BUTTON_OFF.png");

    // Pouring first; the bar waits 2.5 s.
    game.wait(1.0);
    const std::string pouring = care->Oil.Oil_Fill_Sprite->textureFileName();
    EXPECT_NE(pouring, "CV_Oil_Fill_Animation35.png");
    // A search from position 0 that returns 0 means the name starts with this text, so any frame
    // of the pour is accepted.
    EXPECT_EQ(pouring.rfind("CV_Oil_Fill_Animation", 0), 0u) << pouring;
    EXPECT_FLOAT_EQ(care->Oil.Oil_Level->getScaleY(), 0.05f * a);
    EXPECT_EQ(care->Oil.Oil_Scale_Button->getPosition(), marker);

    // Half-way up at 4.5 s.
    game.wait(3.5);
    EXPECT_EQ(care->Oil.Oil_Fill_Sprite->textureFileName(), "CV_Oil_Fill_Animation20.png");
    // The bar grows from 0.05 to 0.9 between 2.5 s and 6.5 s. At 4.5 s an even rise gives about
    // 0.475, and the wide bounds leave room for frame timing.
    EXPECT_GT(care->Oil.Oil_Level->getScaleY(), 0.3f * a);
    EXPECT_LT(care->Oil.Oil_Level->getScaleY(), 0.7f * a);
    // Half of the marker's 250 units is 125, again with generous room on both sides.
    EXPECT_GT(care->Oil.Oil_Scale_Button->getPositionY(), marker.y + 50);
    EXPECT_LT(care->Oil.Oil_Scale_Button->getPositionY(), marker.y + 200);

    // Full at 6.5 s, then the gears turn and the sparkles come.
    const float gear = care->Oil.Oil_Gears[0]->getRotation();
    // Brings the time since the tap to 6.7 s, shortly past the finish.
    game.wait(2.2);
    EXPECT_FLOAT_EQ(care->Oil.Oil_Level->getScaleX(), a);
    EXPECT_FLOAT_EQ(care->Oil.Oil_Level->getScaleY(), 0.9f * a);
    EXPECT_FLOAT_EQ(care->Oil.Oil_Scale_Button->getPositionY(), marker.y + 250);
    EXPECT_EQ(care->Oil.Oil_Fill_Sprite->textureFileName(), "CV_Oil_Fill_Animation35.png");
    EXPECT_NE(care->Oil.Oil_Gears[0]->getRotation(), gear);
    for (Sprite* star : care->Oil.Oil_Star_Effects)
        EXPECT_TRUE(onScreen(star));

    game.tap(care->Oil.Oil_Back_Button);
    EXPECT_EQ(care->Panel_State, Car_CareView::Panel::Live);
    for (Sprite* sprite : care->Oil.Oil_View_Sprites)
        EXPECT_TRUE(parked(sprite)) << sprite->textureFileName();
}

// The same kind of run as for oil on a shorter clock, sampled at 1.0, 3.5 and 5.7 seconds. Here a
// needle turns instead of a marker rising, and the button itself moves when pressed.
TEST_P(Playthrough, TheFuelTankFillsWithItsTimedAnimations)
{
    press(care->Fuel_Button, Car_CareView::Activity::Fuel_Refill);
    ASSERT_EQ(care->Panel_State, Car_CareView::Panel::Overlay_Open);
    for (Sprite* sprite : care->Fuel.Fuel_View_Sprites)
        ASSERT_TRUE(realArt(sprite)) << sprite->textureFileName();
    ASSERT_TRUE(onScreen(care->Fuel.Fuel_Tap_Button));
    const float a = avg();
    const Vec2 button = care->Fuel.Fuel_Tap_Button->getPosition();

    const size_t mark = game.audioMark();
    game.tap(care->Fuel.Fuel_Tap_Button);
    EXPECT_EQ(clicks(mark), 1);
    EXPECT_EQ(care->Fuel.Fuel_Fill_State, Tank_Fill::Filled);
    EXPECT_EQ(care->Fuel.Fuel_Tap_Button->getPosition(), button + Vec2(0, 15)) << "pressed in";

    game.wait(1.0);
    EXPECT_NE(care->Fuel.Fuel_Fill_Sprite->textureFileName(), "CV_Fual_Fill_Animations30.png");
    EXPECT_FLOAT_EQ(care->Fuel.Fuel_Level->getScaleY(), 0.25f * a);
    EXPECT_FLOAT_EQ(care->Fuel.Fuel_Needle->getRotation(), 0);

    // Half-way at 3.5 s.
    game.wait(2.5);
    // The needle goes from 0 to 25 degrees, so an even turn would stand at about 12.5 here.
    EXPECT_GT(care->Fuel.Fuel_Needle->getRotation(), 5);
    EXPECT_LT(care->Fuel.Fuel_Needle->getRotation(), 20);
    // Half-way between 0.25 and 0.8 is 0.525, well inside these bounds.
    EXPECT_GT(care->Fuel.Fuel_Level->getScaleY(), 0.3f * a);
    EXPECT_LT(care->Fuel.Fuel_Level->getScaleY(), 0.75f * a);

    const float gear = care->Fuel.Fuel_Gears[0]->getRotation();
    game.wait(2.2);
    EXPECT_FLOAT_EQ(care->Fuel.Fuel_Needle->getRotation(), 25);
    // The finished pour also widens the bar slightly, to 1.05. Closing the overlay early leaves
    // the width at 1, which the tank tests check.
    EXPECT_FLOAT_EQ(care->Fuel.Fuel_Level->getScaleX(), 1.05f * a);
    EXPECT_FLOAT_EQ(care->Fuel.Fuel_Level->getScaleY(), 0.8f * a);
    EXPECT_EQ(care->Fuel.Fuel_Fill_Sprite->textureFileName(), "CV_Fual_Fill_Animations30.png");
    EXPECT_NE(care->Fuel.Fuel_Gears[0]->getRotation(), gear);
    for (Sprite* star : care->Fuel.Fuel_Star_Effects)
        EXPECT_TRUE(onScreen(star));
    EXPECT_EQ(care->Fuel.Fuel_Tap_Button->getPosition(), button + Vec2(0, 15));

    game.tap(care->Fuel.Fuel_Back_Button);
    EXPECT_EQ(care->Panel_State, Car_CareView::Panel::Live);
    for (Sprite* sprite : care->Fuel.Fuel_View_Sprites)
        EXPECT_TRUE(parked(sprite)) << sprite->textureFileName();
}

// Range leaves out its end, so the cars are 1 to 10. With two styles each test runs twenty times.
INSTANTIATE_TEST_SUITE_P(EveryCar, Playthrough,
                         ::testing::Combine(::testing::Range(1, 11), ::testing::Values(1, 2)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique. Car 3 with style 2 becomes car3_style2.
                             return "car" + std::to_string(std::get<0>(info.param)) + "_style" +
                                    std::to_string(std::get<1>(info.param));
                         });

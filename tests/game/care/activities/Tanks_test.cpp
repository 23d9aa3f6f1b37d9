// Oil and fuel: the two tank overlays, built on first use, filled by one tap,
// finished by a delayed call-back that closing the overlay cancels.
#include "game/care/activities/ActivityFixture.hpp"

using engine::Sprite;
using engine::Vec2;

// Works on car 2 alone, since the overlays are tested here for their rules and not for how they
// fit each car. Every test starts with a fresh screen, so both tanks are empty and neither overlay
// has been built.
class Tanks : public ActivityFixture
{
  protected:
    void SetUp() override { open(2); }
    float avg() const { return care->Avg_Scale(); }

    // True when the node's rotation changes over a few frames.
    bool spinning(const Sprite* sprite)
    {
        // Lets three frames pass, so asking the question also moves the game clock. An exact
        // comparison is enough, as a resting sprite keeps the very same angle.
        const float before = sprite->getRotation();
        game.frames(3);
        return sprite->getRotation() != before;
    }
};

// The child count after the first opening is the reference. If a second press built the pictures
// again, the layer would have more children.
TEST_F(Tanks, TheOilOverlayIsBuiltOnItsFirstPressOnly)
{
    EXPECT_EQ(care->Oil.Oil_View_State, Tank_View::Not_Built);
    EXPECT_TRUE(care->Oil.Oil_View_Sprites.empty());
    press(care->Oil_Button, Car_CareView::Activity::Oil_Refill);
    EXPECT_EQ(care->Oil.Oil_View_State, Tank_View::Built);
    const size_t count = care->getChildren().size();
    game.tap(care->Oil.Oil_Back_Button);
    press(care->Oil_Button, Car_CareView::Activity::Oil_Refill);
    EXPECT_EQ(care->getChildren().size(), count);
    // Closing moves the button away with the rest of the overlay, so this also checks that
    // reopening puts it back.
    EXPECT_EQ(care->Oil.Oil_Back_Button->getPosition(), Vec2(105, 650));
}

// Closing in mid-pour has two effects: the pending finish is dropped, so no gears or stars start
// behind the panel, and the bar and picture jump to their full state. The next opening then starts
// the gears and shows the stars.
TEST_F(Tanks, ClosingTheOilOverlayBeforeItsFinishCancelsItAndReopeningShowsTheFullTank)
{
    press(care->Oil_Button, Car_CareView::Activity::Oil_Refill);
    game.tap(care->Oil.Oil_Tap_Button);
    // Between the start of the bar at 2.5 s and the finish at 6.5 s, so the overlay closes with
    // its bar in motion.
    game.wait(3.0);
    game.tap(care->Oil.Oil_Back_Button);
    ASSERT_EQ(care->Panel_State, Car_CareView::Panel::Live);

    // Past the 6.5 s of the finish: nothing of it happened.
    const float gear = care->Oil.Oil_Gears[0]->getRotation();
    // Makes 8 seconds since the tap. A finish that was still pending would have run by now.
    game.wait(5.0);
    EXPECT_EQ(care->Oil.Oil_Gears[0]->getRotation(), gear);
    for (Sprite* star : care->Oil.Oil_Star_Effects)
        EXPECT_TRUE(parked(star));
    EXPECT_FLOAT_EQ(care->Oil.Oil_Level->getScaleX(), avg());
    // An early close sets the height to the whole factor, while a pour that runs to its end stops
    // at 0.9 of it. The two full states differ, so the checks must not share one number.
    EXPECT_FLOAT_EQ(care->Oil.Oil_Level->getScaleY(), avg()) << "a full bar at once";
    EXPECT_EQ(care->Oil.Oil_Fill_Sprite->textureFileName(), "CV_Oil_Fill_Animation35.png");

    press(care->Oil_Button, Car_CareView::Activity::Oil_Refill);
    // The marker starts at height 150 and rises 250, so a full tank shows it at 400.
    EXPECT_EQ(care->Oil.Oil_Scale_Button->getPosition(), Vec2(762, 400));
    EXPECT_FLOAT_EQ(care->Oil.Oil_Level->getScaleY(), avg());
    EXPECT_TRUE(spinning(care->Oil.Oil_Gears[0]));
    EXPECT_TRUE(spinning(care->Oil.Oil_Gear_Shadows[1]));
    for (Sprite* star : care->Oil.Oil_Star_Effects)
        EXPECT_TRUE(onScreen(star));
    // The label swaps its picture for a full tank but keeps the place and the two seconds of the
    // usual hint.
    EXPECT_EQ(care->Oil.Oil_Tap_Label->textureFileName(), "OIL_TANK_IS_FULL.png");
    EXPECT_EQ(care->Oil.Oil_Tap_Label->getPosition(), Vec2(524, 514));
    game.wait(2.1);
    EXPECT_FALSE(onScreen(care->Oil.Oil_Tap_Label));
}

// Two opposite drags separate the start of a touch from its end. Leaving the button before lifting
// does nothing, while arriving on it from elsewhere fills the tank.
TEST_F(Tanks, TheOilTapIsJudgedWhereTheTouchEnds)
{
    press(care->Oil_Button, Car_CareView::Activity::Oil_Refill);
    const Vec2 button = GameHarness::centreOf(care->Oil.Oil_Tap_Button);
    // A point off the button, used first as the end of a touch and then as the start of one.
    const Vec2 away(300, 600);

    game.down(button.x, button.y);
    game.move(away.x, away.y);
    game.up(away.x, away.y);
    EXPECT_EQ(care->Oil.Oil_Fill_State, Tank_Fill::Empty);
    EXPECT_EQ(care->Oil.Oil_Tap_Button->textureFileName(), "CV_OF_BUTTON_ON.png");

    game.down(away.x, away.y);
    game.move(button.x, button.y);
    game.up(button.x, button.y);
    EXPECT_EQ(care->Oil.Oil_Fill_State, Tank_Fill::Filled);
}

// Taps again after the finish, so nothing of the first pour is left that could hide or imitate a
// second one.
TEST_F(Tanks, AFullTankIgnoresItsButton)
{
    press(care->Oil_Button, Car_CareView::Activity::Oil_Refill);
    game.tap(care->Oil.Oil_Tap_Button);
    game.wait(7.0);
    // Placed after the first tap, whose click would otherwise be counted.
    const size_t mark = game.audioMark();
    game.tap(care->Oil.Oil_Tap_Button);
    EXPECT_EQ(clicks(mark), 0);
    EXPECT_EQ(care->Oil.Oil_Tap_Button->textureFileName(), "CV_OF_BUTTON_OFF.png");
    EXPECT_EQ(care->Oil.Oil_Fill_Sprite->textureFileName(), "CV_Oil_Fill_Animation35.png")
        << "no second pour";
}

// The tank stays empty throughout, so both openings must show the invitation to fill and not the
// full label.
TEST_F(Tanks, TheHintShowsForTwoSecondsOfEveryOpening)
{
    press(care->Oil_Button, Car_CareView::Activity::Oil_Refill);
    for (int opening = 0; opening < 2; ++opening) {
        EXPECT_EQ(care->Oil.Oil_Tap_Label->getPosition(), Vec2(524, 514));
        EXPECT_EQ(care->Oil.Oil_Tap_Label->textureFileName(), "OIL_TAP_TO_FILL.png");
        // The two waits sit on either side of the limit: 1.8 s is before it and 2.1 s in all is
        // past it.
        game.wait(1.8);
        EXPECT_TRUE(onScreen(care->Oil.Oil_Tap_Label));
        game.wait(0.3);
        EXPECT_FALSE(onScreen(care->Oil.Oil_Tap_Label));
        game.tap(care->Oil.Oil_Back_Button);
        // The overlay is opened again at the end of each round, so the next round starts at a
        // fresh hint with its full time ahead.
        press(care->Oil_Button, Car_CareView::Activity::Oil_Refill);
    }
}

TEST_F(Tanks, WhileATankIsOpenThePanelDoesNotReact)
{
    press(care->Fuel_Button, Car_CareView::Activity::Fuel_Refill);
    // The tap goes to the spot where the wash button lies under the overlay. Neither a click nor a
    // change of activity may follow.
    const Vec2 wash = GameHarness::centreOf(care->Wash_Button);
    const size_t mark = game.audioMark();
    game.tap(wash.x, wash.y);
    EXPECT_EQ(care->Current_Activity, Car_CareView::Activity::Fuel_Refill);
    EXPECT_EQ(clicks(mark), 0);
}

// The pressed-in position belongs to one opening and not to the tank. It outlasts the animation,
// and the next opening shows the button raised even though the tank is full.
TEST_F(Tanks, TheFuelStartButtonIsPressedInUntilTheOverlayCloses)
{
    press(care->Fuel_Button, Car_CareView::Activity::Fuel_Refill);
    EXPECT_EQ(care->Fuel.Fuel_Tap_Button->getPosition(), Vec2(340, 460));
    game.tap(care->Fuel.Fuel_Tap_Button);
    // Pressing adds 15 to the height: 460 becomes 475.
    EXPECT_EQ(care->Fuel.Fuel_Tap_Button->getPosition(), Vec2(340, 475));
    EXPECT_EQ(care->Fuel.Fuel_Tap_Button->textureFileName(), "CV_FF_fuel_start_buytton.png");
    // Past the end of the pour, to show that the finish does not release the button.
    game.wait(6.0);
    EXPECT_EQ(care->Fuel.Fuel_Tap_Button->getPosition(), Vec2(340, 475));

    game.tap(care->Fuel.Fuel_Back_Button);
    press(care->Fuel_Button, Car_CareView::Activity::Fuel_Refill);
    EXPECT_EQ(care->Fuel.Fuel_Tap_Button->getPosition(), Vec2(340, 460));
    // Up again, but the tank is full.
    const size_t mark = game.audioMark();
    game.tap(care->Fuel.Fuel_Tap_Button);
    EXPECT_EQ(clicks(mark), 0);
    EXPECT_EQ(care->Fuel.Fuel_Tap_Button->getPosition(), Vec2(340, 460));
}

// The fuel version of the early close. Needle, bar and picture are checked at once after closing,
// before any time passes, so their final values must come from the close itself.
TEST_F(Tanks, ClosingTheFuelOverlayBeforeItsFinishCancelsItAndReopeningShowsTheFullTank)
{
    press(care->Fuel_Button, Car_CareView::Activity::Fuel_Refill);
    game.tap(care->Fuel.Fuel_Tap_Button);
    game.wait(2.0);
    game.tap(care->Fuel.Fuel_Back_Button);
    ASSERT_EQ(care->Panel_State, Car_CareView::Panel::Live);
    EXPECT_FLOAT_EQ(care->Fuel.Fuel_Needle->getRotation(), 25);
    // The width is 1 here and not the 1.05 of a pour that ran to its end.
    EXPECT_FLOAT_EQ(care->Fuel.Fuel_Level->getScaleX(), avg());
    EXPECT_FLOAT_EQ(care->Fuel.Fuel_Level->getScaleY(), 0.8f * avg());
    EXPECT_EQ(care->Fuel.Fuel_Fill_Sprite->textureFileName(), "CV_Fual_Fill_Animations30.png");

    const float gear = care->Fuel.Fuel_Gears[1]->getRotation();
    game.wait(5.0);
    EXPECT_EQ(care->Fuel.Fuel_Gears[1]->getRotation(), gear);
    for (Sprite* star : care->Fuel.Fuel_Star_Effects)
        EXPECT_TRUE(parked(star));

    press(care->Fuel_Button, Car_CareView::Activity::Fuel_Refill);
    EXPECT_FLOAT_EQ(care->Fuel.Fuel_Needle->getRotation(), 25);
    EXPECT_FLOAT_EQ(care->Fuel.Fuel_Level->getScaleY(), 0.8f * avg());
    EXPECT_TRUE(spinning(care->Fuel.Fuel_Gears[0]));
    EXPECT_TRUE(spinning(care->Fuel.Fuel_Gears[1]));
    for (Sprite* star : care->Fuel.Fuel_Star_Effects)
        EXPECT_TRUE(onScreen(star));
    EXPECT_EQ(care->Fuel.Fuel_Tap_Label->textureFileName(), "Fual_TANK_IS_FULL.png");
    EXPECT_EQ(care->Fuel.Fuel_Tap_Label->getPosition(), Vec2(523, 323));
    game.wait(2.1);
    EXPECT_FALSE(onScreen(care->Fuel.Fuel_Tap_Label));
}

// Fills one tank after the other and checks that the second visit does not empty the first tank or
// leave its gears turning.
TEST_F(Tanks, BothTanksCanBeFilledInOneVisitAndStayFull)
{
    press(care->Oil_Button, Car_CareView::Activity::Oil_Refill);
    game.tap(care->Oil.Oil_Tap_Button);
    game.wait(7.0);
    game.tap(care->Oil.Oil_Back_Button);
    press(care->Fuel_Button, Car_CareView::Activity::Fuel_Refill);
    game.tap(care->Fuel.Fuel_Tap_Button);
    game.wait(6.0);
    game.tap(care->Fuel.Fuel_Back_Button);

    EXPECT_EQ(care->Oil.Oil_Fill_State, Tank_Fill::Filled);
    EXPECT_EQ(care->Fuel.Fuel_Fill_State, Tank_Fill::Filled);
    EXPECT_EQ(care->Panel_State, Car_CareView::Panel::Live);
    // A closed overlay's gears rest; reopening turns them again.
    EXPECT_FALSE(spinning(care->Oil.Oil_Gears[0]));
    EXPECT_FALSE(spinning(care->Fuel.Fuel_Gears[0]));
}

// Every picture of both overlays, in drawing order, where opening puts it.
struct Tank_Piece {
    const char* file;
    Vec2 at;
    Vec2 anchor;
    // Multiples of the average scale. A pulsing sprite changes its size from frame to frame, so it
    // has no fixed value to compare.
    Vec2 scale; // {0, 0}: pulsing, not checked
};

// Compares both overlays with a table, row by row: file, place, anchor and scale. It also checks
// that later rows lie later in the layer's child list. As all of them share depth 25, that order
// decides which picture covers which.
TEST_F(Tanks, EachOverlayLaysOutItsPicturesInOrderAtOneDepth)
{
    // The foot anchor is the middle of the bottom edge. The two level bars use it, so a growing
    // vertical scale raises the top while the base stays in place.
    constexpr Vec2 c{0.5f, 0.5f}, foot{0.5f, 0}, one{1, 1}, pulsing{0, 0};
    // The order of the rows is part of the test. Swapping two rows changes the expected drawing
    // order and not just the layout of the table.
    const std::vector<Tank_Piece> oil = {
        {"CV_OF_BG_SCALEBLE.jpg", {512, 384}, c, one},
        {"CV_OF_ACCE_DESIGN1.png", {430, 391}, c, one},
        {"CV_OF_ACCE_DESIGN2.png", {406, 526}, c, one},
        {"CV_OF_SHADOW2.png", {178, 243}, c, one},
        {"CV_OF_OBJECT_2.png", {173, 243}, c, one},
        {"CV_OF_SHADOW.png", {540, 209}, c, one},
        {"CV_OF_OBJECT.png", {535, 209}, c, one},
        {"CV_OF_ACCE_DESIGN5.png", {459, 376}, c, one},
        {"CV_OF_ACCE_DESIGN7.png", {749, 441}, c, one},
        {"Main_Oil.png", {891, 80}, foot, {1, 0.05f}},
        {"CV_Oil_Fill_Animation35.png", {750, 450}, c, one},
        {"CV_OV_ACCE_DESIGN77.png", {749, 441}, c, one},
        {"CV_OV_ACCE_DESIGN777.png", {749, 441}, c, one},
        {"CV_OF_SCALE_LINE.png", {754, 250}, c, one},
        {"CV_OF_SCALE_BUTTON.png", {762, 150}, c, one},
        {"CV_OF_ACCE_DESIGN6.png", {708, 492}, c, one},
        {"CV_OF_BUTTON_ON.png", {715, 619}, c, one},
        {"CV_OF_ACCE_DESIGN10-YELLOW-BAR.png", {512, 384}, c, one},
        {"BACK_BUTTON.png", {105, 650}, c, pulsing},
        {"OIL_TAP_TO_FILL.png", {524, 514}, c, pulsing},
    };
    const std::vector<Tank_Piece> fuel = {
        {"CV_FF_FLAT_SCALABLE.jpg", {512, 384}, c, one},
        {"CV_FF_DESIGN1.png", {400, 363}, c, one},
        {"CV_FF_DEISIGN2.png", {452, 513}, c, one},
        {"CV_FF_DEISIGN3.png", {617, 461}, c, one},
        {"CV_FF_fuel_start_buytton.png", {340, 460}, c, one},
        {"CV_FF_Tank1.png", {581, 410}, c, one},
        {"CV_FF_Main_Fual_2.png", {765, 37}, foot, {1, 0.25f}},
        {"CV_Fual_Fill_Animations30.png", {587, 403}, c, one},
        {"CV_FF_Tank2.png", {581, 410}, c, one},
        {"CV_FF_Tank3.png", {581, 410}, c, one},
        {"CV_FF_DESIGN5.png", {595, 120}, c, one},
        {"CV_FF_DESIGN6.png", {25, 365}, c, one},
        {"CV_FF_DESIGN7.png", {20, 361}, c, one},
        {"CV_FF_DESIGN8.png", {792, 654}, c, one},
        {"CV_FF_DESIGN9.png", {805, 680}, c, one},
        {"CV_FF_DESIGN10.png", {816, 630}, foot, one},
        {"CV_FF_DESIGN11.png", {958, 677}, c, one},
        {"BACK_BUTTON.png", {107, 650}, c, pulsing},
        {"Fual_TAP_TO_FILL.png", {523, 323}, c, pulsing},
    };
    struct Overlay {
        const char* name;
        Sprite* button;
        Car_CareView::Activity activity;
        const std::vector<Tank_Piece>* pieces;
        const std::vector<Sprite*>* sprites;
        const std::array<Sprite*, 5>* stars;
    };
    // Pointers to the sprite lists and not copies, because the lists are still empty here. The
    // press in the loop fills them, and the pointers then show the new contents.
    const Overlay overlays[] = {
        {"oil", care->Oil_Button, Car_CareView::Activity::Oil_Refill, &oil, &care->Oil.Oil_View_Sprites,
         &care->Oil.Oil_Star_Effects},
        {"fuel", care->Fuel_Button, Car_CareView::Activity::Fuel_Refill, &fuel, &care->Fuel.Fuel_View_Sprites,
         &care->Fuel.Fuel_Star_Effects},
    };
    // Gives the place in the layer's child list, or -1 for a sprite that is not there. Since the
    // comparison starts at -1 and asks for more, a missing sprite fails even in the first row.
    auto childIndex = [this](const Sprite* s) {
        const auto& children = care->getChildren();
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i].get() == s) return int(i);
        return -1;
    };
    for (const Overlay& o : overlays) {
        SCOPED_TRACE(o.name);
        press(o.button, o.activity);
        const std::vector<Sprite*>& sprites = *o.sprites;
        // Fatal, because the loop below uses one index for both lists and would run past the
        // shorter one.
        ASSERT_EQ(sprites.size(), o.pieces->size());
        int previous = -1;
        for (size_t i = 0; i < sprites.size(); ++i) {
            const Tank_Piece& want = (*o.pieces)[i];
            SCOPED_TRACE(want.file);
            Sprite* s = sprites[i];
            EXPECT_EQ(s->textureFileName(), want.file);
            EXPECT_EQ(s->getPosition(), want.at);
            EXPECT_EQ(s->getAnchorPoint(), want.anchor);
            EXPECT_EQ(s->getZOrder(), 25);
            if (want.scale != pulsing) {
                EXPECT_FLOAT_EQ(s->getScaleX(), want.scale.x * avg());
                EXPECT_FLOAT_EQ(s->getScaleY(), want.scale.y * avg());
            }
            const int index = childIndex(s);
            EXPECT_GT(index, previous) << "drawn above the row before";
            previous = index;
        }
        // The sparkles wait out of sight until the tank is full.
        for (Sprite* star : *o.stars) {
            EXPECT_EQ(star->getZOrder(), 25);
            // After the loop, previous holds the place of the last picture, so each star must be
            // drawn above the whole overlay.
            EXPECT_GT(childIndex(star), previous);
            EXPECT_TRUE(parked(star));
            EXPECT_GT(star->getNumberOfRunningActions(), 0) << "its frames loop from the start";
        }
        // The overlay must be closed before the next round, as the panel does not react while a
        // tank is open.
        game.tap(o.pieces == &oil ? care->Oil.Oil_Back_Button : care->Fuel.Fuel_Back_Button);
        ASSERT_EQ(care->Panel_State, Car_CareView::Panel::Live);
    }
}

// Each opening of a full tank starts the gears, so a close that failed to stop them would stack
// one spin on another. A hundred openings make even a single leaked action per round plain to see.
TEST_F(Tanks, ReopeningAFullTankAgainAndAgainKeepsOneSpinPerGear)
{
    press(care->Oil_Button, Car_CareView::Activity::Oil_Refill);
    game.tap(care->Oil.Oil_Tap_Button);
    game.wait(7.0);
    auto& actions = engine::Director::instance().getActionManager();
    // The reference count is taken after the pour has finished, with the gears already turning.
    const int settled = actions.totalRunningActions();
    for (int i = 0; i < 100; ++i) {
        game.tap(care->Oil.Oil_Back_Button);
        press(care->Oil_Button, Car_CareView::Activity::Oil_Refill);
    }
    game.wait(2.5); // the hints of the openings have gone
    // Two actions of slack allow for small differences in what is running. One leak per opening
    // would add about a hundred.
    EXPECT_LE(actions.totalRunningActions(), settled + 2);
    for (Sprite* gear : care->Oil.Oil_Gears)
        EXPECT_EQ(gear->getNumberOfRunningActions(), 1);
    for (Sprite* shadow : care->Oil.Oil_Gear_Shadows)
        EXPECT_EQ(shadow->getNumberOfRunningActions(), 1);
}

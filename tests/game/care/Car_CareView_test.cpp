// The care screen's frame: the button panel, the activity and overlay state,
// the order of the touch dispatch and the back key, driven by touches.
#include "tests/game/care/CareFixture.hpp"

#include "engine/base/Log.hpp"
#include "engine/scene/Director.hpp"

#include <algorithm>

using engine::Sprite;
using engine::Vec2;

namespace
{

// Drives the care screen with taps, drags and the back key, then checks its public fields, the
// recorded sounds and the name of the current screen. Two fields carry most of the state:
// Current_Activity names the activity in use, and Panel_State tells whether an overlay has put the
// panel to sleep. Tools that are not in use are parked, which parked() tests. Each test calls
// open() first, and the loops call it again for every case, since a case may leave the screen or
// move its sprites.
class CareFrame : public CareFixture
{
  public:
    // The log line NEXT writes while the accessories screen does not exist.
    // NEXT moves the decoration screen in over 0.2 s.
    bool movedOnToDecoration()
    {
        // Longer than the 0.2 s move. Until that ends the current screen is the transition itself,
        // so an earlier look would give its name. The wait makes this more than a query: it runs
        // the game on.
        game.wait(0.3);
        return game.screenName() == "Car_Accessories";
    }

    // The panel buttons are direct members of the screen, so a member pointer reaches them. The
    // back buttons sit inside the Interior, Oil and Fuel parts, which such a pointer cannot reach,
    // hence the function.
    struct Overlay {
        const char* name;
        Sprite* Car_CareView::*button;
        Sprite* (*back)(const Car_CareView&);
    };
};

// The back key test picks entries by number, 1 to 3 less one, so it depends on there being three.
const CareFrame::Overlay kOverlays[] = {
    {"interior", &Car_CareView::Inside_Clean_Button,
     [](const Car_CareView& c) { return c.Interior.Inside_Back_Button; }},
    {"oil", &Car_CareView::Oil_Button, [](const Car_CareView& c) { return c.Oil.Oil_Back_Button; }},
    {"fuel", &Car_CareView::Fuel_Button, [](const Car_CareView& c) { return c.Fuel.Fuel_Back_Button; }},
};

TEST_F(CareFrame, ButtonsComeToRestOnTheChainAndNextSwings)
{
    open(1);
    const struct {
        Sprite* Car_CareView::*button;
        // The buttons stand 175 apart, from 80 to 955.
        float x;
    } row[] = {{&Car_CareView::Wash_Button, 80},          {&Car_CareView::Dent_Button, 255},
               {&Car_CareView::Inside_Clean_Button, 430}, {&Car_CareView::Air_Pump_Button, 605},
               {&Car_CareView::Oil_Button, 780},          {&Car_CareView::Fuel_Button, 955}};
    for (const auto& r : row) {
        EXPECT_NEAR((care->*r.button)->getPositionX(), r.x, 0.01f);
        EXPECT_NEAR((care->*r.button)->getPositionY(), 675 + 50, 0.01f); // design 675 + 50 window pixels
    }
    EXPECT_EQ(care->Next_Button->getPosition(), Vec2(953, 311));
    // Both start at 0, so a swing that never went to one side would leave that limit at 0 and
    // fail.
    float lo = 0, hi = 0;
    for (int i = 0; i < 150; ++i) {
        // One frame at a time, so the turning points are sampled; the 0.5 degree tolerance covers
        // a peak that falls between two frames.
        game.frames(1);
        lo = std::min(lo, care->Next_Button->getRotation());
        hi = std::max(hi, care->Next_Button->getRotation());
    }
    EXPECT_NEAR(lo, -8, 0.5f);
    EXPECT_NEAR(hi, 8, 0.5f);
}

TEST_F(CareFrame, APressClicksOnceAndPulsesTheButtonBackToItsSize)
{
    open(2);
    const size_t mark = game.audioMark();
    game.tap(care->Air_Pump_Button);
    EXPECT_EQ(care->Current_Activity, Car_CareView::Activity::Tyre_Inflation);
    EXPECT_EQ(clicks(mark), 1);
    // Looks while the pulse is still running; 0.3 s later it must be over and both scales back at
    // Avg_Scale().
    game.frames(3);
    EXPECT_LT(care->Air_Pump_Button->getScaleX(), 0.99f); // shrinking
    game.wait(0.3);
    EXPECT_FLOAT_EQ(care->Air_Pump_Button->getScaleX(), care->Avg_Scale());
    EXPECT_FLOAT_EQ(care->Air_Pump_Button->getScaleY(), care->Avg_Scale());
}

// Wash and dent are tried both ways round, and washing wins each time, so neither the moved button
// nor the resting one is favoured. The pump likewise beats oil, and the interior beats fuel,
// following the panel from left to right.
TEST_F(CareFrame, WhereTwoButtonsOverlapOnlyTheFirstInPanelOrderIsPressed)
{
    // The second button of each pair is moved onto the first.
    const struct {
        Sprite* Car_CareView::*still;
        Sprite* Car_CareView::*moved;
        Car_CareView::Activity activity;
    } cases[] = {
        {&Car_CareView::Wash_Button, &Car_CareView::Dent_Button, Car_CareView::Activity::Washing},
        {&Car_CareView::Dent_Button, &Car_CareView::Wash_Button, Car_CareView::Activity::Washing},
        {&Car_CareView::Oil_Button, &Car_CareView::Air_Pump_Button, Car_CareView::Activity::Tyre_Inflation},
        {&Car_CareView::Fuel_Button, &Car_CareView::Inside_Clean_Button, Car_CareView::Activity::Interior},
    };
    for (const auto& c : cases) {
        open(1);
        (care->*c.moved)->setPosition((care->*c.still)->getPosition());
        const size_t mark = game.audioMark();
        game.tap(care->*c.still);
        EXPECT_EQ(care->Current_Activity, c.activity);
        EXPECT_EQ(clicks(mark), 1) << "one press, one click";
    }
}

TEST_F(CareFrame, NextAndPanelAndTopMenuSleepWhileAnOverlayIsOpen)
{
    for (const auto& o : kOverlays) {
        SCOPED_TRACE(o.name);
        open(3);
        game.tap(care->*o.button);
        ASSERT_EQ(care->Panel_State, Car_CareView::Panel::Overlay_Open);
        // Read after the overlay has opened, because opening it may itself change the activity.
        const Car_CareView::Activity activity = care->Current_Activity;

        const size_t mark = game.audioMark();
        // (The overlays' back buttons lie over the wash button's corner.)
        game.tap(care->Next_Button);
        game.tap(care->Dent_Button);
        game.tap(care->Top_Toggle_Item);
        EXPECT_EQ(care->Current_Activity, activity);
        EXPECT_EQ(care->Top_Menu_State, Top_Menu_Mode::Closed);
        EXPECT_EQ(clicks(mark), 0);
        // Outlasts the 0.2 s move, so a NEXT that had got through would show here as
        // Car_Accessories.
        game.wait(0.3);
        ASSERT_EQ(game.screenName(), "Car_CareView") << "NEXT sleeps under an overlay";

        game.tap(o.back(*care));
        EXPECT_EQ(care->Panel_State, Car_CareView::Panel::Live);
        EXPECT_EQ(care->Current_Activity, activity) << "closing leaves the activity current";
        // The same tap works once the overlay is closed, which shows that the earlier silence came
        // from the overlay and not from a missed button.
        game.tap(care->Next_Button);
        EXPECT_TRUE(movedOnToDecoration());
    }
}

TEST_F(CareFrame, NextClicksAndMovesTheDecorationScreenInFromTheRight)
{
    open(5);
    const size_t mark = game.audioMark();
    game.tap(care->Next_Button);
    EXPECT_EQ(clicks(mark), 1);
    EXPECT_EQ(game.screenName(), "TransitionMoveInR");
    EXPECT_TRUE(movedOnToDecoration());
    // Counted again after the move, in case the arriving screen clicks too.
    EXPECT_EQ(clicks(mark), 1) << "one press, one click";
}

TEST_F(CareFrame, LeavingWashingWipesTheFoamButNotTheDirt)
{
    Sprite* Car_CareView::*others[] = {&Car_CareView::Dent_Button, &Car_CareView::Inside_Clean_Button,
                                       &Car_CareView::Air_Pump_Button, &Car_CareView::Oil_Button,
                                       &Car_CareView::Fuel_Button};
    for (auto other : others) {
        open(6);
        game.tap(care->Wash_Button);
        // Bubbles 0, 3, 6 up to 99 get foam, 34 in all, so the array needs at least 100 entries.
        for (int i = 0; i < 100; i += 3)
            care->Washing.Shampoo_Bubbles[i]->setOpacity(200);
        // 120 is neither clear nor full, so both a wipe and a reset of the dirt would be noticed.
        care->Car.Dirt_Mask->setOpacity(120);

        game.tap(care->*other);
        for (Sprite* bubble : care->Washing.Shampoo_Bubbles)
            ASSERT_EQ(bubble->getOpacity(), 0);
        EXPECT_EQ(care->Car.Dirt_Mask->getOpacity(), 120);

        // Close an overlay again so the wash button can be pressed.
        for (const auto& o : kOverlays)
            if (care->Panel_State == Car_CareView::Panel::Overlay_Open && o.button == other)
                game.tap(o.back(*care));
        // Three of the five buttons open an overlay. Left open, it would swallow the tap on the
        // wash button below.
        ASSERT_EQ(care->Panel_State, Car_CareView::Panel::Live);
        game.tap(care->Wash_Button);
        EXPECT_EQ(care->Current_Activity, Car_CareView::Activity::Washing);
        for (Sprite* bubble : care->Washing.Shampoo_Bubbles)
            ASSERT_EQ(bubble->getOpacity(), 0) << "foam does not come back";
        // Coming back to washing puts the brush and the shower button at their starting places
        // again.
        EXPECT_EQ(care->Washing.Washing_Brush->getPosition(), Vec2(800, 384));
        EXPECT_EQ(care->Washing.Shower_Button->getPosition(), Vec2(20, 105));
    }
}

TEST_F(CareFrame, TheBackKeyReturnsToTheCarSelectionWhateverIsOpen)
{
    // Nothing open, then each overlay, then the share overlay.
    for (int which = 0; which <= 4; ++which) {
        SCOPED_TRACE(which);
        open(7);
        // 0 opens nothing, 1 to 3 open kOverlays[0] to kOverlays[2], and 4 goes through the top
        // menu to the share overlay.
        if (which >= 1 && which <= 3) game.tap(care->*kOverlays[which - 1].button);
        if (which == 4) {
            game.tap(care->Top_Toggle_Item);
            game.wait(1.5);
            game.tap(care->Share_Item);
        }
        // Taken after the taps that opened things, so their clicks are not counted against the
        // back key.
        const size_t mark = game.audioMark();
        game.back();
        // A single frame is enough: unlike NEXT, the back key shows no transition screen in
        // between.
        game.frames(1);
        EXPECT_EQ(game.screenName(), "Car_Select");
        EXPECT_EQ(clicks(mark), 0) << "the back key makes no sound";
    }
}

TEST_F(CareFrame, TheDentButtonAfterTheLastDentParksTheToolsAndEndsTheActivity)
{
    open(8);
    // Dent entries count from 1 to 7. A dent parked at Dent_Park_Point counts as removed, so this
    // finishes the car without any dragging.
    for (int entry = 1; entry <= 7; ++entry)
        Care_Park(care->Car.Dent_Sprites[entry], Dent_Park_Point);
    game.tap(care->Dent_Button);
    EXPECT_EQ(care->Current_Activity, Car_CareView::Activity::None);
    EXPECT_TRUE(parked(care->Dents.Dent_Remover));
    EXPECT_TRUE(parked(care->Dents.Dent_Bolt));
}

TEST_F(CareFrame, TheDentButtonBringsTheToolWhileDentsAreLeft)
{
    open(8);
    game.tap(care->Dent_Button);
    EXPECT_EQ(care->Current_Activity, Car_CareView::Activity::Dent_Removal);
    EXPECT_EQ(care->Dents.Bolt_State, Care_Dents::Bolt::Follows_Finger);
    // Remover and bolt start at the same point, and the bolt is in its finger-following state from
    // the outset.
    EXPECT_EQ(care->Dents.Dent_Remover->getPosition(), Vec2(768, 358));
    EXPECT_EQ(care->Dents.Dent_Bolt->getPosition(), Vec2(768, 358));
    EXPECT_TRUE(parked(care->Washing.Washing_Brush));
}

TEST_F(CareFrame, TheInteriorClosesOnlyFromATouchThatBeganOnItsBackButton)
{
    open(9);
    game.tap(care->Inside_Clean_Button);
    ASSERT_EQ(care->Panel_State, Car_CareView::Panel::Overlay_Open);
    // Taken while the overlay is open; closing it parks the button, and its centre would then be
    // somewhere else.
    const Vec2 back = GameHarness::centreOf(care->Interior.Inside_Back_Button);
    const Vec2 elsewhere(600, 200);

    // Began elsewhere, ended on the button: stays open.
    game.down(elsewhere.x, elsewhere.y);
    game.move(back.x, back.y);
    game.up(back.x, back.y);
    EXPECT_EQ(care->Panel_State, Car_CareView::Panel::Overlay_Open);

    // Began on the button, ended elsewhere: closes, with a click.
    const size_t mark = game.audioMark();
    game.down(back.x, back.y);
    game.move(elsewhere.x, elsewhere.y);
    game.up(elsewhere.x, elsewhere.y);
    EXPECT_EQ(care->Panel_State, Car_CareView::Panel::Live);
    EXPECT_EQ(clicks(mark), 1);
    EXPECT_TRUE(parked(care->Interior.Inside_Back_Button));
}

TEST_F(CareFrame, EnteringAnActivityPutsAwayTheOtherActivitiesTools)
{
    open(10);
    game.tap(care->Dent_Button);
    // Makes sure the tool really is out; otherwise the parked checks below would pass without
    // proving anything.
    ASSERT_FALSE(parked(care->Dents.Dent_Remover));
    game.tap(care->Wash_Button);
    EXPECT_TRUE(parked(care->Dents.Dent_Remover));
    EXPECT_TRUE(parked(care->Dents.Dent_Bolt));
    EXPECT_FALSE(parked(care->Washing.Washing_Brush));
    game.tap(care->Air_Pump_Button);
    EXPECT_TRUE(parked(care->Washing.Washing_Brush));
    EXPECT_FALSE(parked(care->Tyre.Air_Pump_Sprite)) << "the pump comes to the flat tyre in the same touch";
}

TEST_F(CareFrame, ACancelledTouchStopsTheDragSoundsAndPutsTheShowerBack)
{
    open(1);
    game.tap(care->Wash_Button);
    const Vec2 button = GameHarness::centreOf(care->Washing.Shower_Button);
    game.down(button.x, button.y);
    game.move(400, 300);
    // The hidden button shows that the shower drag is under way, so the cancel has something to
    // undo.
    ASSERT_FALSE(care->Washing.Shower_Button->isVisible());
    const size_t mark = game.audioMark();
    auto& director = engine::Director::instance();
    // The cancel goes straight to the dispatcher, which takes UI coordinates, so the scene point
    // is converted first.
    director.getTouchDispatcher().handleTouchesCancelled({{0, director.convertToUI(Vec2(400, 300))}});
    game.frames(1);
    EXPECT_FALSE(game.audioSince(mark, "stopEffect").empty());
    EXPECT_TRUE(game.audio().loopingEffects().empty());
    EXPECT_TRUE(care->Washing.Shower_Button->isVisible());
    EXPECT_TRUE(parked(care->Washing.Shower_Head));
    EXPECT_EQ(care->Washing.Is_Shower_Touched, false);
}

} // namespace

// Tyre inflation: pump strokes, the delayed fill steps and the levelling car.
#include "game/care/activities/ActivityFixture.hpp"

using engine::Sprite;
using engine::Vec2;

// Has no SetUp of its own: each test calls openWithStyle first, since the style decides which tyre
// is flat. The helpers read the open screen and must not be used before that.
class Tyre : public ActivityFixture
{
  protected:
    Sprite* flat() const { return care->Car.Tyre_Style == 1 ? care->Car.Front_Tyre : care->Car.Back_Tyre; }
    // Also used while the tyre is already full. The activity is then still chosen, but the pump
    // stays parked.
    void bringPump() { press(care->Air_Pump_Button, Car_CareView::Activity::Tyre_Inflation); }
};

// Each stroke takes one degree off the lean, towards zero from either side: 2, 1, 0 for style 1
// and -2, -1, 0 for style 2. The tyre picture goes from 3 to 2 to 1 in step with it.
TEST_F(Tyre, EachStyleLevelsInTwoStepsOfOneDegree)
{
    struct Case {
        int style;
        float lean, half;
    };
    for (const Case& c : {Case{1, 2, 1}, Case{2, -2, -1}}) {
        SCOPED_TRACE(c.style);
        openWithStyle(5, c.style);
        ASSERT_FLOAT_EQ(care->Car.Air_Pump_Car->getRotation(), c.lean);
        bringPump();
        EXPECT_FALSE(parked(care->Tyre.Air_Pump_Sprite));

        game.tap(care->Tyre.Pump_Handle_Area);
        // Just over the 0.65 s that a stroke needs before it takes effect.
        game.wait(0.7);
        EXPECT_EQ(care->Tyre.Air_Fill_State, Care_Tyre::Air::Half);
        EXPECT_EQ(flat()->textureFileName(), "AIRPUMP_TYRE2_IPAD.png");
        EXPECT_FLOAT_EQ(care->Car.Air_Pump_Car->getRotation(), c.half);
        EXPECT_FLOAT_EQ(care->Car.Dirt_Mask->getRotation(), c.half);
        EXPECT_FALSE(parked(care->Tyre.Air_Pump_Sprite)) << "the pump stays for the second stroke";

        game.tap(care->Tyre.Pump_Handle_Area);
        game.wait(0.7);
        EXPECT_EQ(care->Tyre.Air_Fill_State, Care_Tyre::Air::Full);
        EXPECT_EQ(flat()->textureFileName(), "AIRPUMP_TYRE1_IPAD.png");
        EXPECT_FLOAT_EQ(care->Car.Air_Pump_Car->getRotation(), 0);
        EXPECT_FLOAT_EQ(care->Car.Dirt_Mask->getRotation(), 0);
        EXPECT_TRUE(parked(care->Tyre.Air_Pump_Sprite));
    }
}

// Strokes are counted when they are made but take effect later, and each keeps its own delay.
// Three quick taps give three clicks, yet only two steps can change the tyre.
TEST_F(Tyre, AStrokeFillsOnlyAfterItsDelayAndQuickStrokesEachCount)
{
    openWithStyle(1, 1);
    bringPump();
    const size_t mark = game.audioMark();
    // Three taps in quick succession: the third is one too many.
    for (int i = 0; i < 3; ++i)
        game.tap(care->Tyre.Pump_Handle_Area);
    EXPECT_EQ(clicks(mark), 3);
    game.wait(0.5);
    EXPECT_EQ(care->Tyre.Air_Fill_State, Care_Tyre::Air::Flat) << "not before 0.65 s";
    game.wait(0.3);
    EXPECT_EQ(care->Tyre.Air_Fill_State, Care_Tyre::Air::Full);
    // From 2 degrees the two useful steps reach 0. A third one that still counted would tip the
    // car to -1.
    EXPECT_FLOAT_EQ(care->Car.Air_Pump_Car->getRotation(), 0) << "the spare step did nothing";
    EXPECT_EQ(flat()->textureFileName(), "AIRPUMP_TYRE1_IPAD.png");
}

// One sweep across the handle must give at least two strokes, as a single one would leave the tyre
// half full. No click sounds, unlike with a tap.
TEST_F(Tyre, RubbingOverTheHandlePumpsSilently)
{
    openWithStyle(1, 2);
    bringPump();
    const engine::Rect handle = GameHarness::worldBox(care->Tyre.Pump_Handle_Area);
    // Starts and ends 30 units outside the box, so the finger goes down and lifts off the handle
    // and only its moves cross it.
    const Vec2 from(handle.minX() - 30, handle.midY());
    const Vec2 to(handle.maxX() + 30, handle.midY());
    const size_t mark = game.audioMark();
    game.down(from.x, from.y);
    slide(from, to);
    game.up(to.x, to.y);
    EXPECT_EQ(clicks(mark), 0);
    game.wait(0.7);
    EXPECT_EQ(care->Tyre.Air_Fill_State, Care_Tyre::Air::Full);
}

TEST_F(Tyre, AFullTyreNoLongerBringsThePump)
{
    openWithStyle(3, 1);
    bringPump();
    // Saved while the pump is out. Once the box is parked its centre is elsewhere, and the last
    // tap has to hit the old spot.
    const Vec2 handle = GameHarness::centreOf(care->Tyre.Pump_Handle_Area);
    game.tap(handle.x, handle.y);
    game.tap(handle.x, handle.y);
    game.wait(0.7);
    ASSERT_EQ(care->Tyre.Air_Fill_State, Care_Tyre::Air::Full);

    bringPump();
    EXPECT_TRUE(parked(care->Tyre.Air_Pump_Sprite));
    EXPECT_TRUE(parked(care->Tyre.Pump_Handle_Area));
    // Marked after the button press, so the silence checked below is that of the empty spot alone.
    const size_t mark = game.audioMark();
    game.tap(handle.x, handle.y);
    EXPECT_TRUE(game.audioSince(mark, "playEffect").empty());
}

TEST_F(Tyre, AnotherActivityPutsThePumpAwayUntilTheAirButtonAgain)
{
    openWithStyle(7, 2);
    bringPump();
    // The pump must come back to exactly this point, since parking moves the sprite away.
    const Vec2 at = care->Tyre.Air_Pump_Sprite->getPosition();
    press(care->Wash_Button, Car_CareView::Activity::Washing);
    EXPECT_TRUE(parked(care->Tyre.Air_Pump_Sprite));
    EXPECT_TRUE(parked(care->Tyre.Pump_Handle_Area));
    bringPump();
    EXPECT_EQ(care->Tyre.Air_Pump_Sprite->getPosition(), at);
    EXPECT_EQ(care->Tyre.Pump_Handle_Area->getPosition(), at + Vec2(-60, 110));
}

// Where the air pump button brings the pump, for every car and flat tyre: a
// bare care layer with only the car, the pump and the button panel.
TEST(TyrePumpPoints, ThePumpStandsAtItsCarsPointAndTheHandleBoxAboveLeftOfIt)
{
    GameHarness game{GameHarness::Options{.launch = false}};
    struct Case {
        int car;
        Vec2 rightFlat; // Tyre_Style 1
        Vec2 leftFlat;  // Tyre_Style 2
    };
    // One row per car: its number, then the pump's point for each of the two styles. The points
    // for style 2 lie close together, while those for style 1 vary more from car to car.
    const Case cases[] = {
        {1, {607, 254}, {227, 262}},  {2, {633, 255}, {227, 266}}, {3, {582, 268}, {228, 265}},
        {4, {578, 270}, {231, 267}},  {5, {668, 271}, {229, 266}}, {6, {666, 271}, {227, 269}},
        {7, {657, 272}, {225, 271}},  {8, {630, 266}, {228, 270}}, {9, {630, 270}, {228, 269}},
        {10, {590, 267}, {223, 269}},
    };
    for (const Case& c : cases) {
        for (int style = 1; style <= 2; ++style) {
            SCOPED_TRACE("car " + std::to_string(c.car) + " style " + std::to_string(style));
            Which_Car = c.car;
            // The tyre style is drawn at random when the car is made. A constant result of 0 gives
            // style 1 and of 1 gives style 2, and the assertion below confirms it.
            engine::Random::setGenerator([style] { return style == 2 ? 1u : 0u; });
            engine::RefPtr<Car_CareView> view(new Car_CareView());
            view->Create_Default_Car();
            view->Create_AirPump_View();
            view->CV_Create_All_Button_Panel();
            engine::Random::setSeed(1);
            ASSERT_EQ(view->Car.Tyre_Style, style);

            // Called directly, without a press, so only the position is tested and not the
            // activity around it.
            view->Tyre.Place_Pump();
            const Vec2 want = style == 1 ? c.rightFlat : c.leftFlat;
            EXPECT_EQ(view->Tyre.Air_Pump_Sprite->getPosition(), want);
            // For car 1 with style 1 the pump stands at 607, 254, so the handle box is at 547,
            // 364.
            EXPECT_EQ(view->Tyre.Pump_Handle_Area->getPosition(), want + Vec2(-60, 110));
        }
    }
}

// Closing a full fuel tank stops that tank's own finish. This test makes sure it does not also
// stop a pump stroke still waiting out its delay.
TEST_F(Tyre, AStepOnItsWayLandsWhenAFullFuelTankIsClosedMeanwhile)
{
    openWithStyle(4, 2);
    // Fill the fuel first, so closing it has a finish of its own to stop.
    press(care->Fuel_Button, Car_CareView::Activity::Fuel_Refill);
    game.tap(care->Fuel.Fuel_Tap_Button);
    game.wait(6.0);
    game.tap(care->Fuel.Fuel_Back_Button);

    bringPump();
    // The overlay opens and closes right after this tap, within the stroke's 0.65 s, so the step
    // is still pending when the close happens.
    game.tap(care->Tyre.Pump_Handle_Area);
    press(care->Fuel_Button, Car_CareView::Activity::Fuel_Refill);
    game.tap(care->Fuel.Fuel_Back_Button);
    ASSERT_EQ(care->Panel_State, Car_CareView::Panel::Live);
    game.wait(0.7);
    // One stroke was made, so exactly one step must land.
    EXPECT_EQ(care->Tyre.Air_Fill_State, Care_Tyre::Air::Half);
    EXPECT_EQ(flat()->textureFileName(), "AIRPUMP_TYRE2_IPAD.png");
}

// Tyre inflation: pump strokes, the delayed fill steps and the levelling car.
#include "game/care/activities/ActivityFixture.hpp"

using engine::Sprite;
using engine::Vec2;

class Tyre : public ActivityFixture
{
  protected:
    Sprite* flat() const { return care->Tyre_Style == 1 ? care->Front_Tyre : care->Back_Tyre; }
    void bringPump() { press(care->Air_Pump_Button, 4); }
};

TEST_F(Tyre, EachStyleLevelsInTwoStepsOfOneDegree)
{
    struct Case {
        int style;
        float lean, half;
    };
    for (const Case& c : {Case{1, 2, 1}, Case{2, -2, -1}}) {
        SCOPED_TRACE(c.style);
        openWithStyle(5, c.style);
        ASSERT_FLOAT_EQ(care->Air_Pump_Car->getRotation(), c.lean);
        bringPump();
        EXPECT_FALSE(parked(care->Air_Pump_Sprite));

        game.tap(care->Pump_Handle_Area);
        game.wait(0.7);
        EXPECT_EQ(care->Air_Fill_State, 2);
        EXPECT_EQ(flat()->textureFileName(), "AIRPUMP_TYRE2_IPAD.png");
        EXPECT_FLOAT_EQ(care->Air_Pump_Car->getRotation(), c.half);
        EXPECT_FLOAT_EQ(care->Dirt_Mask->getRotation(), c.half);
        EXPECT_FALSE(parked(care->Air_Pump_Sprite)) << "the pump stays for the second stroke";

        game.tap(care->Pump_Handle_Area);
        game.wait(0.7);
        EXPECT_EQ(care->Air_Fill_State, 3);
        EXPECT_EQ(flat()->textureFileName(), "AIRPUMP_TYRE1_IPAD.png");
        EXPECT_FLOAT_EQ(care->Air_Pump_Car->getRotation(), 0);
        EXPECT_FLOAT_EQ(care->Dirt_Mask->getRotation(), 0);
        EXPECT_TRUE(parked(care->Air_Pump_Sprite));
    }
}

TEST_F(Tyre, AStrokeFillsOnlyAfterItsDelayAndQuickStrokesEachCount)
{
    openWithStyle(1, 1);
    bringPump();
    const size_t mark = game.audioMark();
    // Three taps in quick succession: the third is one too many.
    for (int i = 0; i < 3; ++i)
        game.tap(care->Pump_Handle_Area);
    EXPECT_EQ(clicks(mark), 3);
    game.wait(0.5);
    EXPECT_EQ(care->Air_Fill_State, 1) << "not before 0.65 s";
    game.wait(0.3);
    EXPECT_EQ(care->Air_Fill_State, 3);
    EXPECT_FLOAT_EQ(care->Air_Pump_Car->getRotation(), 0) << "the spare step did nothing";
    EXPECT_EQ(flat()->textureFileName(), "AIRPUMP_TYRE1_IPAD.png");
}

TEST_F(Tyre, RubbingOverTheHandlePumpsSilently)
{
    openWithStyle(1, 2);
    bringPump();
    const engine::Rect handle = GameHarness::worldBox(care->Pump_Handle_Area);
    const Vec2 from(handle.minX() - 30, handle.midY());
    const Vec2 to(handle.maxX() + 30, handle.midY());
    const size_t mark = game.audioMark();
    game.down(from.x, from.y);
    slide(from, to);
    game.up(to.x, to.y);
    EXPECT_EQ(clicks(mark), 0);
    game.wait(0.7);
    EXPECT_EQ(care->Air_Fill_State, 3);
}

TEST_F(Tyre, AFullTyreNoLongerBringsThePump)
{
    openWithStyle(3, 1);
    bringPump();
    const Vec2 handle = GameHarness::centreOf(care->Pump_Handle_Area);
    game.tap(handle.x, handle.y);
    game.tap(handle.x, handle.y);
    game.wait(0.7);
    ASSERT_EQ(care->Air_Fill_State, 3);

    bringPump();
    EXPECT_TRUE(parked(care->Air_Pump_Sprite));
    EXPECT_TRUE(parked(care->Pump_Handle_Area));
    const size_t mark = game.audioMark();
    game.tap(handle.x, handle.y);
    EXPECT_TRUE(game.audioSince(mark, "playEffect").empty());
}

TEST_F(Tyre, AnotherActivityPutsThePumpAwayUntilTheAirButtonAgain)
{
    openWithStyle(7, 2);
    bringPump();
    const Vec2 at = care->Air_Pump_Sprite->getPosition();
    press(care->Wash_Button, 1);
    EXPECT_TRUE(parked(care->Air_Pump_Sprite));
    EXPECT_TRUE(parked(care->Pump_Handle_Area));
    bringPump();
    EXPECT_EQ(care->Air_Pump_Sprite->getPosition(), at);
    EXPECT_EQ(care->Pump_Handle_Area->getPosition(), at + Vec2(-60, 110));
}
